// Writes the pseudo-translation of a translation template:
//
//   talkwren_pseudo_translate TEMPLATE.ts PSEUDO.ts
//
// Each text is shown between brackets, its letters accented and a third longer, so that a text
// left untranslated, cut or put together from pieces stands out on the screen. Place markers (%1,
// %L2) are kept as they are, since the program fills them in.
#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <algorithm>
#include <cstdio>

namespace {

const QHash<QChar, QChar>& accented() {
    static const QHash<QChar, QChar> letters = [] {
        const QString plain = QStringLiteral("aceinosuyzdghlrtwkjACEINOSUYZDGHLRTWKJ");
        const QString marked = QStringLiteral("àçéîñöšüýžðĝĥľŕţŵķĵÅÇÉÎÑÖŠÜÝŽÐĜĤĽŔŢŴĶĴ");
        QHash<QChar, QChar> table;
        for (qsizetype index = 0; index < plain.size(); ++index) table.insert(plain[index], marked[index]);
        return table;
    }();
    return letters;
}

// The padding in words of up to eight marks, as a language's long words are: one unbroken run as
// long as a third of a paragraph would be wider than any word a translation has, and no wrapping
// text could fit beside anything.
QString padding(qsizetype length) {
    QString words;
    while (words.size() < length) {
        if (!words.isEmpty()) words += QLatin1Char(' ');
        words += QString(std::min<qsizetype>(8, length - words.size()), QLatin1Char('~'));
    }
    return words;
}

// Accents every letter outside the place markers and pads the text by a third of its length.
QString pseudoText(const QString& text) {
    static const QRegularExpression placeMarker(QStringLiteral("%L?\\d{1,2}"));
    QString shown;
    qsizetype copied = 0;
    const auto accent = [&shown](QStringView piece) {
        for (const QChar character : piece) shown += accented().value(character, character);
    };
    for (const QRegularExpressionMatch& marker : placeMarker.globalMatch(text)) {
        accent(QStringView(text).sliced(copied, marker.capturedStart() - copied));
        shown += marker.captured();
        copied = marker.capturedEnd();
    }
    accent(QStringView(text).sliced(copied));
    return QLatin1Char('[') + shown + QLatin1Char(' ') + padding((text.size() + 2) / 3) + QLatin1Char(']');
}

// Copies the template, filling each message's translation.
void translate(QXmlStreamReader& reader, QXmlStreamWriter& writer) {
    QString source;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement() && reader.name() == u"TS") {
            writer.writeStartElement(QStringLiteral("TS"));
            const QString version = reader.attributes().value(QLatin1StringView("version")).toString();
            writer.writeAttribute(QStringLiteral("version"), version);
            writer.writeAttribute(QStringLiteral("language"), QStringLiteral("qps"));
            writer.writeAttribute(QStringLiteral("sourcelanguage"), QStringLiteral("en"));
        } else if (reader.isStartElement() && reader.name() == u"source") {
            source = reader.readElementText();
            writer.writeTextElement(QStringLiteral("source"), source);
        } else if (reader.isStartElement() && reader.name() == u"translation") {
            reader.skipCurrentElement();
            writer.writeTextElement(QStringLiteral("translation"), pseudoText(source));
        } else if (!reader.isStartDocument() && !reader.isDTD()) {
            writer.writeCurrentToken(reader);
        }
    }
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 3) {
        std::fputs("usage: talkwren_pseudo_translate TEMPLATE.ts PSEUDO.ts\n", stderr);
        return 2;
    }
    QFile input(arguments[1]);
    QFile output(arguments[2]);
    if (!input.open(QIODevice::ReadOnly) || !output.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        std::fprintf(stderr, "talkwren_pseudo_translate: %s\n",
                     qPrintable(input.isOpen() ? output.errorString() : input.errorString()));
        return 1;
    }
    QXmlStreamReader reader(&input);
    QXmlStreamWriter writer(&output);
    writer.setAutoFormatting(true);
    writer.writeStartDocument();
    writer.writeDTD(QStringLiteral("<!DOCTYPE TS>"));
    translate(reader, writer);
    writer.writeEndDocument();
    if (reader.hasError()) {
        std::fprintf(stderr, "talkwren_pseudo_translate: %s: %s\n", qPrintable(arguments[1]),
                     qPrintable(reader.errorString()));
        output.remove();
        return 1;
    }
    return 0;
}
