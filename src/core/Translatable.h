#pragma once

// A text of the layers without Qt that reaches the screen is marked with QT_TRANSLATE_NOOP under
// the context "talkwren::Message": Qt's lupdate finds the macro by name, and the interface
// translates the text where it shows it. Defined as Qt defines it, so that either may come first.
#ifndef QT_TRANSLATE_NOOP
#define QT_TRANSLATE_NOOP(scope, x) x
#endif
