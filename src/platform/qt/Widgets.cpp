/*
 * Connects Qt's widgets to the program's windows. Events for closing, timers, activation and
 * dialog keys are handed to WindowImpl, which decides what happens, while painting runs through
 * device contexts on a QPainter. The edit fields hold user input to characters the program's text
 * can represent, and MultiLineEdit sends typing and pasting through one method that also keeps the
 * length limit. The widgets with an impl_ pointer test it before use, so without one they do
 * nothing with it.
 */
#include "Widgets.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QTextBlock>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "Bridge.h"
#include "SpellChecking.h"
#include "Surfaces.h"
#include "WindowImpl.h"
#include "platform/MessageBox.h"

namespace platform::qt {

DialogWidget::DialogWidget(WindowImpl* impl, QWidget* parent, Qt::WindowFlags flags)
    : QDialog(parent, flags), impl_(impl) {}

void DialogWidget::paintEvent(QPaintEvent*) {
    if (!impl_) return;
    QPainter painter(this);
    impl_->paintSurface(painter, size());
}

void DialogWidget::closeEvent(QCloseEvent* event) {
    // Ignoring the event keeps Qt from hiding the dialog; whether it closes is up to requestClose.
    event->ignore();
    if (impl_) impl_->requestClose();
}

// Escape is the cancel command (2); Enter the default command, or a click of the focused button.
void DialogWidget::keyPressEvent(QKeyEvent* event) {
    if (!impl_) return;
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        impl_->sendCommand(2, BN_CLICKED);
        return;
    }
    // Only Alt and Control are ruled out, because Enter on the number pad arrives with a keypad
    // modifier. A focused button that is disabled does not take the key, which then goes to the
    // default command.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        !(event->modifiers() & (Qt::AltModifier | Qt::ControlModifier))) {
        if (auto* button = qobject_cast<QPushButton*>(focusWidget()); button && button->isEnabled()) button->click();
        else impl_->defaultCommand();
        return;
    }
    QDialog::keyPressEvent(event);
}

void DialogWidget::timerEvent(QTimerEvent* event) {
    if (impl_) impl_->timerFired(event->timerId());
}

void DialogWidget::changeEvent(QEvent* event) {
    if (impl_ && event->type() == QEvent::ActivationChange) {
        Message message{MessageKind::Activate};
        // Qt sends the same event for gaining and losing activation, so the window's present state
        // tells which it was.
        message.active = isActiveWindow();
        impl_->send(message);
    }
    QDialog::changeEvent(event);
}

// Replaces QDialog's own rejection, which would hide the dialog without asking the program.
void DialogWidget::reject() {
    if (impl_) impl_->sendCommand(2, BN_CLICKED);
}

MainWidget::MainWidget(WindowImpl* impl) : impl_(impl) {}

void MainWidget::closeEvent(QCloseEvent* event) {
    event->ignore();
    if (impl_) impl_->requestClose();
}

void MainWidget::timerEvent(QTimerEvent* event) {
    if (impl_) impl_->timerFired(event->timerId());
}

SurfaceWidget::SurfaceWidget(WindowImpl* impl, QWidget* parent) : QWidget(parent), impl_(impl) {
    // Qt then does not clear the background, so paintEvent has to fill the whole widget before the
    // program draws.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
}

void SurfaceWidget::paintEvent(QPaintEvent*) {
    if (!impl_) return;
    QPainter painter(this);
    painter.fillRect(rect(), QColor(127, 127, 127));
    impl_->paintSurface(painter, size());
    reportFirstPaint();
}

// The start-up benchmark asks for a line on standard output when the window is first painted.
void SurfaceWidget::reportFirstPaint() {
    if (reported_) return;
    // Set before the environment is looked at, so later paints return at once whether or not the
    // report was wanted.
    reported_ = true;
    if (!std::getenv("LORIMAK_REPORT_FIRST_PAINT")) return;
    std::fputs("painted\n", stdout);
    // Output to a pipe is buffered, so without the flush the reader would get the line late.
    std::fflush(stdout);
}

OwnerDrawButton::OwnerDrawButton(WindowImpl* impl, int id, QWidget* parent)
    : QPushButton(parent), impl_(impl), id_(id) {
    // A click on the button leaves the focus where it was.
    setFocusPolicy(Qt::NoFocus);
}

void OwnerDrawButton::paintEvent(QPaintEvent*) {
    if (!impl_) return;
    QPainter painter(this);
    // The context draws on this event's local painter, so the receiver of the message must not
    // keep it.
    Dc dc(std::make_unique<PainterSurface>(&painter, size()));
    Message message{MessageKind::DrawItem};
    message.id = id_;
    message.dc = &dc;
    message.itemRect = {0, 0, width(), height()};
    impl_->send(message);
    if (isDown()) {
        // A pressed button shows sunken: a dark frame over its picture.
        painter.setPen(QPen(Qt::black, 2));
        painter.setBrush(Qt::NoBrush);
        // Moved in by 1 so that the pen, 2 wide, stays inside: in a button 100 wide its sides run
        // along 1 and 99 and cover 0 to 2 and 98 to 100.
        painter.drawRect(rect().adjusted(1, 1, -1, -1));
    }
}

void PushButton::paintEvent(QPaintEvent* event) {
    QPushButton::paintEvent(event);
    if (!hasFocus()) return;
    QPainter painter(this);
    QPen pen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText), 1,
             Qt::DotLine);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // The right and bottom take 5 because the outline reaches one pixel further there. At width
    // 100 it covers pixels 4 to 95, which leaves 4 free on both sides.
    painter.drawRect(rect().adjusted(4, 4, -5, -5));
}

// The upper case is written back into the input, which the field then takes over. It comes before
// the test, so the characters tested are those that will stand in the field. Invalid makes the
// field refuse the change.
QValidator::State AnsiValidator::validate(QString& input, int&) const {
    if (upperCase_) input = input.toUpper();
    return representable(input) ? Acceptable : Invalid;
}

void LineEdit::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    // A field that gets the focus back when its window is active again keeps its selection.
    bool returning = event->reason() == Qt::ActiveWindowFocusReason && hadFocus_;
    hadFocus_ = true;
    // Focus by keyboard or from code selects everything. A click is left out because its press
    // would undo the selection, and a closing popup because the selection should outlast a context
    // menu. On window activation only a field that had the focus before is spared.
    if (!returning && event->reason() != Qt::MouseFocusReason && event->reason() != Qt::PopupFocusReason) selectAll();
    // The press of the click places the caret after this; its release selects the text.
    selectOnRelease_ = selectAllOnClick_ && event->reason() == Qt::MouseFocusReason;
}

void LineEdit::mouseReleaseEvent(QMouseEvent* event) {
    QLineEdit::mouseReleaseEvent(event);
    // A selection made by dragging is kept. The flag is cleared at each release, so later clicks
    // in the focused field just place the caret.
    if (selectOnRelease_ && !hasSelectedText()) selectAll();
    selectOnRelease_ = false;
}

MultiLineEdit::MultiLineEdit(WindowImpl* impl, bool wantReturn, QWidget* parent)
    : QPlainTextEdit(parent), impl_(impl), wantReturn_(wantReturn) {
    setTabChangesFocus(true);
}

// Qt's count includes a closing separator, which is taken off, and counts each break once, so the
// breaks are added a second time. For "ab", a break and "cd" that is 6 - 1 + 1 = 6.
int MultiLineEdit::windowsLength() const {
    // Every paragraph break is CR LF in the program's text.
    return document()->characterCount() - 1 + (document()->blockCount() - 1);
}

void MultiLineEdit::insertAsUser(const QString& typed) {
    QString text = typed;
    // The pairs must go first; otherwise a CR LF would turn into two breaks.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QChar('\r'), QChar('\n'));
    // One character that cannot be represented refuses the whole text, not just that character.
    if (!representable(text)) {
        MessageBeep();
        return;
    }
    // A limit of 0 means no limit.
    if (limit > 0) {
        QTextCursor cursor = textCursor();
        QString selected = cursor.selectedText();
        // The selection will be replaced, so its length is free again. Selected text marks a break
        // with a paragraph separator, which counts double here too.
        int selectedLength = int(selected.size()) + int(selected.count(QChar::ParagraphSeparator));
        // With limit 10, 8 in the field and 3 selected, the room is 5. Of "abcd" and a break, the
        // letters leave 1, and the break needs 2, so it is cut off whole rather than split.
        int room = limit - (windowsLength() - selectedLength);
        QString cut;
        for (QChar c : text) {
            int cost = c == '\n' ? 2 : 1;
            if (room < cost) break;
            room -= cost;
            cut.append(c);
        }
        if (cut.size() < text.size()) MessageBeep();
        text = cut;
    }
    if (text.isEmpty()) return;
    // Must come before the insertion, as that makes the highlighter check the changed text at
    // once. The position is where the caret will stand afterwards.
    if (spelling_) spelling_->typingEndsAt(textCursor().selectionStart() + int(text.size()));
    insertPlainText(text);
}

void MultiLineEdit::keyPressEvent(QKeyEvent* event) {
    if (openMenuFromKey(event)) return;
    bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // In a field that does not want Enter, the key runs the default command; with Control it still
    // breaks the line.
    if (enter && !wantReturn_ && !(event->modifiers() & Qt::ControlModifier)) {
        if (impl_) impl_->defaultCommand();
        return;
    }
    if (enter) {
        insertAsUser(QStringLiteral("\n"));
        return;
    }
    QString text = event->text();
    bool printable = !text.isEmpty() && text[0].isPrint() && !(event->modifiers() & Qt::ControlModifier);
    if (printable) {
        insertAsUser(text);
        return;
    }
    // Caret movement, deletion and shortcuts stay with Qt; they add no typed text that would need
    // the checks.
    QPlainTextEdit::keyPressEvent(event);
}

// Pasted and dropped content arrives here, so the limit and the character test hold for it too.
// Content without text is dropped silently.
void MultiLineEdit::insertFromMimeData(const QMimeData* source) {
    if (source && source->hasText()) insertAsUser(source->text());
}

SimpleCombo::SimpleCombo(QWidget* parent) : QWidget(parent), edit_(new QLineEdit(this)), list_(new QListWidget(this)) {
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setUniformItemSizes(true);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    edit_->setValidator(new AnsiValidator(false, edit_));
    // Focus given to the combo as a whole goes to its edit field.
    setFocusProxy(edit_);
}

void SimpleCombo::resizeEvent(QResizeEvent*) {
    // The field gets its preferred height and the list the rest. If the combo is 15 high and the
    // field wants 22, the field gets 15 and the list 0.
    int editHeight = std::min(height(), edit_->sizeHint().height());
    edit_->setGeometry(0, 0, width(), editHeight);
    list_->setGeometry(0, editHeight, width(), std::max(0, height() - editHeight));
}

void TabStopDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    QString text = opt.text;
    // The style draws background, selection and focus without the text, which is then painted
    // column by column on top.
    opt.text.clear();
    QStyle* style = opt.widget ? opt.widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);
    painter->save();
    painter->setPen(opt.palette.color(opt.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text));
    painter->setFont(opt.font);
    QStringList columns = text.split('\t');
    QFontMetrics fm(opt.font);
    int x = opt.rect.left() + 2;
    // Kept across the columns, so a stop is used once at most and the search never goes back.
    int stop = 0;
    for (int i = 0; i < columns.size(); ++i) {
        if (i > 0) {
            // The next tab stop right of the text so far; without stops, every 8 average characters.
            int next = -1;
            // Measured from the item's left edge, as the stops are. With stops at 50 and 120 and
            // text ending at 60, the 50 is passed over and the next column starts at 120.
            int position = x - opt.rect.left();
            for (; tabStops_ && stop < int(tabStops_->size()); ++stop)
                if ((*tabStops_)[stop] > position) {
                    next = (*tabStops_)[stop++];
                    break;
                }
            if (next < 0) {
                // Also used once the stops have run out. With an average width of 6 the step is
                // 48, so position 60 goes to (60 / 48 + 1) * 48 = 96; a position right on a step
                // moves on to the next.
                int step = fm.averageCharWidth() * 8;
                next = (position / step + 1) * step;
            }
            x = opt.rect.left() + next;
        }
        QRect area(x, opt.rect.top(), opt.rect.right() - x, opt.rect.height());
        painter->drawText(area, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, columns[i]);
        x += fm.horizontalAdvance(columns[i]);
    }
    painter->restore();
}

} // namespace platform::qt
