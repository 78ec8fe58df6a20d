// The Qt widgets behind the controls, found by kind, and the text form that edits share
// (internal to the layer).
#pragma once
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QString>
#include <QTextBlock>
#include <QTextDocument>
#include <algorithm>

#include "Widgets.h"

namespace platform::qt {

inline QPlainTextEdit* multiLine(QWidget* w) { return qobject_cast<QPlainTextEdit*>(w); }
inline QLineEdit* singleLine(QWidget* w) { return qobject_cast<QLineEdit*>(w); }
inline QListWidget* listOf(QWidget* w) { return qobject_cast<QListWidget*>(w); }
inline QComboBox* comboOf(QWidget* w) { return qobject_cast<QComboBox*>(w); }
// The always-shown list of a simple combo box.
inline QListWidget* simpleListOf(QWidget* w) {
    auto* simple = dynamic_cast<SimpleCombo*>(w);
    return simple ? simple->list() : nullptr;
}

// A text of the program, with CR LF between its lines, as a plain text document holds it.
inline QString documentText(const QString& ansiConverted) {
    QString text = ansiConverted;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text;
}

// Positions in a plain text document versus offsets in the program's text, where every
// paragraph break is the two characters CR LF.
inline int toWindowsOffset(const QTextDocument* doc, int position) {
    return position + doc->findBlock(position).blockNumber();
}

inline int toDocumentPosition(const QTextDocument* doc, int offset) {
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        int start = block.position() + block.blockNumber();
        int length = block.length() - 1;
        if (offset <= start + length || !block.next().isValid())
            return block.position() + std::clamp(offset - start, 0, length);
    }
    return 0;
}

} // namespace platform::qt
