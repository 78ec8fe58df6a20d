// Conversions at the Qt boundary (internal to the layer).
#pragma once
#include <QColor>
#include <QFont>
#include <QPixmap>
#include <QString>
#include <optional>
#include <string>
#include <string_view>

#include "platform/Dc.h"
#include "platform/Geometry.h"

namespace platform::qt {

QString toQString(std::string_view ansi);
// The ANSI form of a Qt text; characters Windows-1252 cannot hold become '?'.
std::string fromQString(const QString& text);
// True when every character of the text has an ANSI form.
bool representable(const QString& text);

inline QColor toQColor(Colour c) { return QColor(redOf(c), greenOf(c), blueOf(c)); }

QFont toQFont(const FontSpec& font);
// The 8-point dialog font.
QFont dialogFont();

// A bitmap or icon resource by name; a null pixmap when there is none.
QPixmap loadPicture(std::string_view name);

// Strips the '&' mnemonic marks of a control text ("&&" stays one '&').
QString withoutMnemonics(const QString& text);

} // namespace platform::qt
