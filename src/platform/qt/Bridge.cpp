/*
 * Turns the program's ANSI texts, font specs and picture names into Qt objects, and Qt texts back
 * into ANSI. Both text directions map one byte to one UTF-16 unit, so lengths and offsets agree on
 * either side. Pictures are read from the resources once and then served from a cache.
 */
#include "Bridge.h"

#include <QFile>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include "platform/Ansi.h"
#include "platform/Fonts.h"

namespace platform::qt {

QString toQString(std::string_view ansi) {
    // The buffer starts uninitialized because the loop writes every character, exactly one per
    // byte.
    QString out(qsizetype(ansi.size()), Qt::Uninitialized);
    QChar* characters = out.data();
    for (char c : ansi) *characters++ = QChar(char16_t(ansiToCodePoint(static_cast<unsigned char>(c))));
    return out;
}

std::string fromQString(const QString& text) {
    std::string out;
    out.reserve(size_t(text.size()));
    for (QChar c : text) {
        auto byte = codePointToAnsi(c.unicode());
        out += byte ? static_cast<char>(*byte) : '?';
    }
    return out;
}

bool representable(const QString& text) {
    for (QChar c : text)
        if (!codePointToAnsi(c.unicode())) return false;
    return true;
}

QString withoutMnemonics(const QString& text) {
    QString out;
    for (int i = 0; i < text.size(); ++i) {
        // Skips the mark and keeps what follows: "&File" gives "File" and "A && B" gives "A & B".
        // A single '&' at the very end is dropped.
        if (text[i] == '&' && i + 1 < text.size()) ++i;
        else if (text[i] == '&') continue;
        out.append(text[i]);
    }
    return out;
}

// A height of 14 gives 14 * 6 / 7 = 12 pixels, -12 gives 12 directly, and 0 gives 13.
QFont toQFont(const FontSpec& spec) {
    QFont font(QString::fromStdString(MappedFontFamily(spec.face)));
    // A positive height is the character cell; the em of the installed faces is about 6/7 of it.
    int pixels = spec.height > 0 ? std::max(1, spec.height * 6 / 7) : spec.height < 0 ? -spec.height : 13;
    font.setPixelSize(pixels);
    font.setWeight(spec.weight >= 600 ? QFont::Bold : QFont::Normal);
    if (spec.face == "System") font.setWeight(QFont::Bold);
    font.setItalic(spec.italic);
    font.setUnderline(spec.underline);
    font.setStyleStrategy(QFont::NoAntialias);
    if (spec.width > 0) {
        // Measured after weight and slant are set, since they affect the natural width. A wanted
        // width of 9 over a natural 6 gives a stretch of 150 percent; the result is held between
        // 50 and 200.
        int natural = QFontMetrics(font).averageCharWidth();
        if (natural > 0) font.setStretch(std::clamp(spec.width * 100 / natural, 50, 200));
    }
    return font;
}

QFont dialogFont() {
    QFont font(QString::fromStdString(MappedFontFamily("Helv")));
    font.setPixelSize(11);
    return font;
}

QPixmap loadPicture(std::string_view name) {
    // Misses are cached too, as null pixmaps, so a missing name costs one search.
    static QHash<QString, QPixmap> cache;
    QString key = QString::fromLatin1(name.data(), int(name.size()));
    if (auto it = cache.find(key); it != cache.end()) return *it;
    // A window without a picture (the setup program's) asks for an empty name: no file is looked
    // for, so nothing warns about a missing one.
    QPixmap pixmap;
    const QString svg = QStringLiteral(":/pictures/%1.svg").arg(key);
    const QString png = QStringLiteral(":/pictures/%1.png").arg(key);
    // An SVG wins over a PNG of the same name and is drawn at its own default size.
    if (!key.isEmpty() && QFile::exists(svg)) {
        QSvgRenderer renderer(svg);
        QImage image(renderer.defaultSize(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing, false);
        renderer.render(&painter);
        painter.end();
        pixmap = QPixmap::fromImage(image);
    } else if (!key.isEmpty() && QFile::exists(png)) {
        pixmap.load(png);
    }
    cache.insert(key, pixmap);
    return pixmap;
}

} // namespace platform::qt
