// The layout of a word-wrapping multi-line edit (internal to the layer).
#pragma once
#include <QPlainTextDocumentLayout>

namespace platform::qt {

// Lays plain text out as Qt does, but breaks a line only after a blank: the displayed lines are
// the stored form of the text, so a word must never be split at a hyphen or between letters.
// A word longer than a whole line is the exception; it breaks after as many characters as fit.
class BlankWrapLayout : public QPlainTextDocumentLayout {
public:
    explicit BlankWrapLayout(QTextDocument* document) : QPlainTextDocumentLayout(document) {}
    QRectF blockBoundingRect(const QTextBlock& block) const override;

protected:
    void documentChanged(int from, int charsRemoved, int charsAdded) override;

private:
    // Lays the block out again when one of its lines ends inside a word.
    void breakAtBlanks(const QTextBlock& block);
};

} // namespace platform::qt
