// Edit fields: limits, selection, undo, and the displayed lines of multi-line edits.
#include <QAbstractTextDocumentLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextLayout>
#include <algorithm>
#include <vector>

#include "Bridge.h"
#include "ControlWidgets.h"
#include "Widgets.h"
#include "WindowImpl.h"

namespace platform::qt {
namespace {

// Displayed lines of a plain text edit: (document position, length) of each, wrapping included.
std::vector<std::pair<int, int>> displayedLines(const QPlainTextEdit* edit) {
    // Blocks are walked in document order, so the starts in the result ascend and the index into
    // it is the line number. LineFromChar relies on that order.
    std::vector<std::pair<int, int>> lines;
    const QTextDocument* doc = edit->document();
    auto* layout = doc->documentLayout();
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        layout->blockBoundingRect(block); // lays the block out at the current width
        QTextLayout* textLayout = block.layout();
        int count = textLayout ? textLayout->lineCount() : 0;
        // A block without laid-out lines still counts as one line, so the numbering has no gaps.
        // block.length() includes the paragraph separator, hence the minus one: a paragraph of
        // three letters has length 4 and gives 3.
        if (count == 0) {
            lines.emplace_back(block.position(), block.length() - 1);
            continue;
        }
        for (int i = 0; i < count; ++i) {
            // textStart() counts from the start of its block. If a block begins at 10 and wraps
            // after 6 characters, its second line is stored with position 16.
            QTextLine line = textLayout->lineAt(i);
            lines.emplace_back(block.position() + line.textStart(), line.textLength());
        }
    }
    return lines;
}

} // namespace

// A limit of zero or less lifts the limit of a single-line field by going back to 32767,
// QLineEdit's default. Setting a limit shorter than the present text cuts that text. A multi-line
// field just stores the number in its own member, since QPlainTextEdit has no maximum length.
void WindowImpl::LimitText(int id, int limit) {
    Control* c = control(id);
    if (!c) return;
    c->limit = limit;
    if (auto* line = singleLine(c->widget)) line->setMaxLength(limit > 0 ? limit : 32767);
    if (auto* edit = dynamic_cast<MultiLineEdit*>(c->widget)) edit->limit = limit;
}

void WindowImpl::SelectAllOnClick(int id) {
    Control* c = control(id);
    if (auto* line = c ? dynamic_cast<LineEdit*>(c->widget) : nullptr) line->setSelectAllOnClick(true);
}

void WindowImpl::SetSel(int id, int start, int end) {
    Control* c = control(id);
    if (!c) return;
    // A negative or too large end means the end of the text, so (0, -1) on 8 characters selects
    // all 8. An end before the start gives a negative length, which QLineEdit takes as a selection
    // running backwards: (5, 2) becomes setSelection(5, -3).
    if (auto* line = singleLine(c->widget)) {
        int length = int(line->text().size());
        if (end < 0 || end > length) end = length;
        start = std::clamp(start, 0, length);
        line->setSelection(start, end - start);
    } else if (auto* edit = multiLine(c->widget)) {
        const QTextDocument* doc = edit->document();
        QTextCursor cursor(edit->document());
        int from = toDocumentPosition(doc, std::max(0, start));
        // characterCount() includes the final paragraph separator, so the last place a cursor can
        // stand is one less; an empty document gives 0.
        int to = end < 0 ? doc->characterCount() - 1 : toDocumentPosition(doc, end);
        // The first call sets anchor and cursor together, the second moves only the cursor.
        // Swapping them would select nothing up to the wrong end.
        cursor.setPosition(from);
        cursor.setPosition(to, QTextCursor::KeepAnchor);
        edit->setTextCursor(cursor);
        edit->ensureCursorVisible();
    }
}

std::pair<int, int> WindowImpl::GetSel(int id) const {
    const Control* c = control(id);
    if (!c) return {0, 0};
    if (auto* line = singleLine(c->widget)) {
        // QLineEdit reports -1 as the selection start when nothing is selected, so the cursor
        // position stands for both ends.
        if (!line->hasSelectedText()) return {line->cursorPosition(), line->cursorPosition()};
        int start = line->selectionStart();
        return {start, start + int(line->selectedText().size())};
    }
    if (auto* edit = multiLine(c->widget)) {
        QTextCursor cursor = edit->textCursor();
        return {toWindowsOffset(edit->document(), cursor.selectionStart()),
                toWindowsOffset(edit->document(), cursor.selectionEnd())};
    }
    return {0, 0};
}

void WindowImpl::ReplaceSel(int id, std::string_view ansiText) {
    Control* c = control(id);
    if (!c) return;
    QString text = toQString(ansiText);
    // Both calls replace the selected text, or insert at the cursor if there is none, and leave a
    // step that Undo can take back.
    if (auto* line = singleLine(c->widget)) line->insert(text);
    else if (auto* edit = multiLine(c->widget)) edit->insertPlainText(documentText(text));
}

void WindowImpl::Undo(int id) {
    Control* c = control(id);
    if (!c) return;
    if (auto* line = singleLine(c->widget)) line->undo();
    else if (auto* edit = multiLine(c->widget)) edit->undo();
}

int WindowImpl::GetLineCount(int id) const {
    const Control* c = control(id);
    if (!c) return 0;
    // Wrapped lines count one by one, so the result changes with the field's width. An empty
    // multi-line field has one block and so one line.
    if (auto* edit = multiLine(c->widget)) return int(displayedLines(edit).size());
    return 1;
}

std::string WindowImpl::GetLine(int id, int line, size_t maxChars) const {
    const Control* c = control(id);
    if (!c) return {};
    std::string text;
    if (auto* edit = multiLine(c->widget)) {
        auto lines = displayedLines(edit);
        if (line < 0 || line >= int(lines.size())) return {};
        // toPlainText() has one character for each document position, line breaks included, so the
        // stored positions index it directly.
        QString all = edit->document()->toPlainText();
        text = fromQString(all.mid(lines[size_t(line)].first, lines[size_t(line)].second));
    } else if (line == 0) {
        text = GetDlgItemText(id, 0);
    }
    // The limit is applied after the conversion and so counts bytes of the result; 0 means no
    // limit.
    if (maxChars > 0 && text.size() > maxChars) text.resize(maxChars);
    return text;
}

int WindowImpl::LineIndex(int id, int line) const {
    const Control* c = control(id);
    if (!c) return -1;
    auto* edit = multiLine(c->widget);
    if (!edit) return line <= 0 ? 0 : -1;
    auto lines = displayedLines(edit);
    // A negative line asks for the line where the selection starts, or the cursor's line without a
    // selection.
    if (line < 0) line = LineFromChar(id, -1);
    if (line >= int(lines.size())) return -1;
    return toWindowsOffset(edit->document(), lines[size_t(line)].first);
}

int WindowImpl::LineFromChar(int id, int offset) const {
    const Control* c = control(id);
    if (!c) return 0;
    auto* edit = multiLine(c->widget);
    if (!edit) return 0;
    int position = offset < 0 ? edit->textCursor().selectionStart() : toDocumentPosition(edit->document(), offset);
    auto lines = displayedLines(edit);
    int result = 0;
    for (size_t i = 0; i < lines.size(); ++i)
        if (lines[i].first <= position) result = int(i);
    return result;
}

bool WindowImpl::GetModify(int id) const {
    const Control* c = control(id);
    if (!c) return false;
    if (auto* line = singleLine(c->widget)) return line->isModified();
    if (auto* edit = multiLine(c->widget)) return edit->document()->isModified();
    return false;
}

void WindowImpl::SetModify(int id, bool modified) {
    Control* c = control(id);
    if (!c) return;
    if (auto* line = singleLine(c->widget)) line->setModified(modified);
    if (auto* edit = multiLine(c->widget)) edit->document()->setModified(modified);
}

int WindowImpl::GetTextLength(int id) const {
    const Control* c = control(id);
    if (!c) return 0;
    if (auto* edit = dynamic_cast<MultiLineEdit*>(c->widget)) return edit->windowsLength();
    return int(GetDlgItemText(id, 0).size());
}

} // namespace platform::qt
