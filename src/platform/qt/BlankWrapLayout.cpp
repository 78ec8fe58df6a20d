#include "BlankWrapLayout.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <cmath>

namespace platform::qt {
namespace {

bool isBlank(QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); }

// A line that is not the block's last one must end after a blank. One that does not is laid out
// anew: split at its last blank, or, when it holds none, filled to its width.
bool endsInsideAWord(const QString& text, const QTextLine& line) {
    int end = line.textStart() + line.textLength();
    return end < text.size() && end > line.textStart() && !isBlank(text[end - 1]);
}

// The last blank inside [start, end), or -1.
int lastBlank(const QString& text, int start, int end) {
    for (int i = end - 1; i >= start; --i)
        if (isBlank(text[i])) return i;
    return -1;
}

} // namespace

QRectF BlankWrapLayout::blockBoundingRect(const QTextBlock& block) const {
    ensureBlockLayout(block);
    const_cast<BlankWrapLayout*>(this)->breakAtBlanks(block);
    return QPlainTextDocumentLayout::blockBoundingRect(block);
}

void BlankWrapLayout::documentChanged(int from, int charsRemoved, int charsAdded) {
    QPlainTextDocumentLayout::documentChanged(from, charsRemoved, charsAdded);
    QTextDocument* doc = document();
    QTextBlock last = doc->findBlock(std::max(0, from + charsAdded));
    for (QTextBlock block = doc->findBlock(from); block.isValid(); block = block.next()) {
        if (block.layout() && block.layout()->lineCount() > 0) breakAtBlanks(block);
        if (block == last) break;
    }
}

void BlankWrapLayout::breakAtBlanks(const QTextBlock& block) {
    QTextLayout* layout = block.layout();
    if (!layout || layout->lineCount() < 2) return;
    const QString text = block.text();
    bool needed = false;
    for (int i = 0; i + 1 < layout->lineCount() && !needed; ++i) needed = endsInsideAWord(text, layout->lineAt(i));
    if (!needed) return;

    QTextDocument* doc = document();
    const qreal margin = doc->documentMargin();
    // The width Qt gave the lines: the field's width less the margins.
    const qreal width = layout->lineAt(0).width();
    qreal height = 0;
    // Each line first takes as many characters as fit, then gives back the part of a word after its
    // last blank; a line without a blank keeps them all.
    QTextOption option = doc->defaultTextOption();
    option.setWrapMode(QTextOption::WrapAnywhere);
    layout->setTextOption(option);
    layout->beginLayout();
    for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
        line.setLeadingIncluded(true);
        line.setLineWidth(width);
        int start = line.textStart();
        int end = start + line.textLength();
        if (end < text.size() && end > start && !isBlank(text[end - 1])) {
            int blank = lastBlank(text, start, end);
            if (isBlank(text[end])) {
                // The word ends with the line: the blanks after it stay on this line.
                while (end < text.size() && isBlank(text[end])) ++end;
                line.setNumColumns(end - start, width);
            } else if (blank >= 0) {
                line.setNumColumns(blank + 1 - start, width);
            }
        }
        line.setPosition(QPointF(margin, height));
        height += line.height();
        if (line.leading() < 0) height += std::ceil(line.leading());
    }
    layout->endLayout();
    int before = doc->lineCount();
    const_cast<QTextBlock&>(block).setLineCount(block.isVisible() ? layout->lineCount() : 0);
    if (doc->lineCount() != before) emit documentSizeChanged(documentSize());
}

} // namespace platform::qt
