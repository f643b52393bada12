// A small Qt program the desktop tests use as another program on the clipboard:
//
//   talkwren_test_clipboard own TEXT   puts TEXT on the clipboard and keeps it there until ended
//   talkwren_test_clipboard print      prints the clipboard's text and ends
#include <QClipboard>
#include <QGuiApplication>
#include <QStringList>

#include <cstdio>

int main(int argc, char** argv) {
    QGuiApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() == 3 && arguments[1] == QLatin1String("own")) {
        QGuiApplication::clipboard()->setText(arguments[2]);
        return application.exec();
    }
    if (arguments.size() == 2 && arguments[1] == QLatin1String("print")) {
        std::fputs(QGuiApplication::clipboard()->text().toUtf8().constData(), stdout);
        return 0;
    }
    std::fputs("usage: talkwren_test_clipboard own TEXT | print\n", stderr);
    return 2;
}
