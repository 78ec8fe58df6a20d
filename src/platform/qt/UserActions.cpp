// Acting on a window as a user would: clicks, typing, choosing items, keys (the test driver's hands).
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>

#include "Bridge.h"
#include "ControlWidgets.h"
#include "Widgets.h"
#include "WindowImpl.h"
#include "platform/MessageBox.h"

namespace platform::qt {

// A control with this id wins over a menu item; the menu is tried only when there is no such
// control. click() does nothing on a disabled button, as with a real click. The count test keeps
// the lookup from adding an entry for an unknown id.
void WindowImpl::ClickButton(int id) {
    Control* c = control(id);
    if (auto* button = c ? qobject_cast<QAbstractButton*>(c->widget) : nullptr) button->click();
    else if (!c && menuActions_.count(id)) menuActions_[id]->trigger();
}

void WindowImpl::ClickInto(int id) {
    Control* c = control(id);
    if (!c || !c->widget) return;
    const QPointF local(c->widget->width() / 2.0, c->widget->height() / 2.0);
    const QPointF global = c->widget->mapToGlobal(local);
    // Qt gives the focus only for a click from the window system; a sent one gets it as such a click would.
    if (c->widget->isEnabled() && (c->widget->focusPolicy() & Qt::ClickFocus))
        c->widget->setFocus(Qt::MouseFocusReason);
    // Press and release both go to the widget's centre. The focus has to come first: a LineEdit
    // notes on a mouse focus that the release is to select its text, and the press in between
    // places the caret. The buttons argument is the state after the event, hence none for the
    // release.
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(c->widget, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(c->widget, &release);
}

void WindowImpl::TypeText(int id, std::string_view ansiText) {
    Control* c = control(id);
    if (!c) return;
    QString text = toQString(ansiText);
    if (auto* line = singleLine(c->widget)) {
        // One character at a time, so each one that finds the field full beeps by itself. A
        // selection lets the first character in even at the maximum length, because insert
        // replaces it; after that the length counts again.
        for (QChar ch : text) {
            if (line->maxLength() <= int(line->text().size()) && !line->hasSelectedText()) {
                MessageBeep();
                continue;
            }
            line->insert(QString(ch));
        }
    } else if (auto* edit = dynamic_cast<MultiLineEdit*>(c->widget)) {
        // Takes the text whole, as insertAsUser does its own checking and cutting.
        edit->insertAsUser(text);
    } else if (auto* combo = comboOf(c->widget); combo && combo->isEditable()) {
        combo->lineEdit()->insert(text);
    } else if (auto* simple = dynamic_cast<SimpleCombo*>(c->widget)) {
        simple->edit()->insert(text);
    }
}

void WindowImpl::ListSelectAsUser(int id, int index, bool doubleClick) {
    Control* c = control(id);
    auto* list = c ? listOf(c->widget) : nullptr;
    if (!list || index < 0 || index >= list->count()) return;
    QListWidgetItem* item = list->item(index);
    // In a multiple selection a click flips one item and leaves the others, so selecting the same
    // index twice clears it again.
    if (list->selectionMode() == QAbstractItemView::MultiSelection) {
        list->setCurrentItem(item, QItemSelectionModel::Toggle);
    } else {
        list->setCurrentItem(item, QItemSelectionModel::ClearAndSelect);
    }
    // Changing the selection in code does not report a double click, so the signal is emitted by
    // hand.
    if (doubleClick) emit list->itemDoubleClicked(item);
}

void WindowImpl::ComboSelectAsUser(int id, int index, bool doubleClick) {
    Control* c = control(id);
    // A combo with an always visible list is tried first and handled like a list; the other combos
    // follow below.
    if (auto* list = c ? simpleListOf(c->widget) : nullptr) {
        if (index < 0 || index >= list->count()) return;
        QListWidgetItem* item = list->item(index);
        list->setCurrentItem(item, QItemSelectionModel::ClearAndSelect);
        if (doubleClick) emit list->itemDoubleClicked(item);
        return;
    }
    auto* combo = c ? comboOf(c->widget) : nullptr;
    if (!combo || index < 0 || index >= combo->count()) return;
    ComboSetCurSel(id, index);
    // Qt reports activated only for a choice by the user, not for one set in code, so it is
    // emitted here. This happens even if the index was already current, as when a user picks the
    // same item again.
    emit combo->activated(index);
}

namespace {

int qtKeyOf(int virtualKey) {
    // The function keys run in sequence in both numberings, so the offset carries over: VK_F5 is 4
    // past VK_F1 and becomes Qt::Key_F5.
    if (virtualKey >= VK_F1 && virtualKey <= VK_F12) return Qt::Key_F1 + (virtualKey - VK_F1);
    switch (virtualKey) {
    case VK_BACK:
        return Qt::Key_Backspace;
    case VK_TAB:
        return Qt::Key_Tab;
    case VK_RETURN:
        return Qt::Key_Return;
    case VK_ESCAPE:
        return Qt::Key_Escape;
    case VK_SPACE:
        return Qt::Key_Space;
    case VK_PRIOR:
        return Qt::Key_PageUp;
    case VK_NEXT:
        return Qt::Key_PageDown;
    case VK_END:
        return Qt::Key_End;
    case VK_HOME:
        return Qt::Key_Home;
    case VK_LEFT:
        return Qt::Key_Left;
    case VK_UP:
        return Qt::Key_Up;
    case VK_RIGHT:
        return Qt::Key_Right;
    case VK_DOWN:
        return Qt::Key_Down;
    case VK_INSERT:
        return Qt::Key_Insert;
    case VK_DELETE:
        return Qt::Key_Delete;
    case VK_APPS:
        return Qt::Key_Menu;
    default:
        return virtualKey; // letters and digits share their codes
    }
}

} // namespace

// Sends a key press without a release to the focused widget, or to the window itself when nothing
// has the focus. Qt offers a press that the widget ignores to its parents, which is how Escape and
// Enter can reach the dialog.
void WindowImpl::PressKey(const KeyPress& key) {
    if (!top_) return;
    Qt::KeyboardModifiers modifiers;
    if (key.shift) modifiers |= Qt::ShiftModifier;
    if (key.control) modifiers |= Qt::ControlModifier;
    if (key.alt) modifiers |= Qt::AltModifier;
    // A key without a character gets an empty text, so MultiLineEdit treats it as a command key
    // and inserts nothing.
    QString text = key.character ? QString(QChar(char16_t(key.character))) : QString();
    QKeyEvent press(QEvent::KeyPress, qtKeyOf(key.virtualKey), modifiers, text);
    QWidget* target = top_->focusWidget() ? top_->focusWidget() : top_.data();
    QCoreApplication::sendEvent(target, &press);
}

} // namespace platform::qt
