// Controls by id: texts, numbers, enabling, showing, check marks, focus, places and fonts.
#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "Bridge.h"
#include "ControlWidgets.h"
#include "Widgets.h"
#include "WindowImpl.h"

namespace platform::qt {
namespace {

QRect toQRect(const Rect& r) { return QRect(r.left, r.top, r.width(), r.height()); }

} // namespace

// Stores the text with its '&' marks and shows it in the form the widget needs. The stored copy is
// what GetDlgItemText returns for labels, boxes and buttons, so they read back exactly as set.
void WindowImpl::applyText(Control& c, std::string_view ansiText) {
    c.text = std::string(ansiText);
    QString text = toQString(ansiText);
    QString shown = (c.style & NoPrefix) ? text : withoutMnemonics(text);
    ProgrammaticChange change(*this);
    if (auto* label = qobject_cast<QLabel*>(c.widget)) {
        // An icon's text is only stored; setting it on the label would replace the picture.
        if (c.kind != ControlKind::Icon) label->setText(shown);
    } else if (auto* box = qobject_cast<QGroupBox*>(c.widget)) {
        box->setTitle(shown);
    } else if (auto* button = qobject_cast<QAbstractButton*>(c.widget)) {
        // Buttons get the marks unstripped, because Qt itself turns '&' into the mnemonic.
        button->setText(text);
    } else if (auto* line = qobject_cast<QLineEdit*>(c.widget)) {
        line->setText(text);
        // setText leaves the cursor at the end; moving it to 0 shows the start of a text wider
        // than the field.
        line->setCursorPosition(0);
    } else if (auto* edit = qobject_cast<QPlainTextEdit*>(c.widget)) {
        edit->setPlainText(documentText(text));
    } else if (auto* combo = qobject_cast<QComboBox*>(c.widget)) {
        // A combo that is a pure drop-down list keeps its selection; only the stored text changes.
        if (combo->isEditable()) combo->setEditText(text);
    } else if (auto* simple = dynamic_cast<SimpleCombo*>(c.widget)) {
        simple->edit()->setText(text);
    }
}

bool WindowImpl::HasControl(int id) const { return control(id) != nullptr; }

void WindowImpl::SetDlgItemText(int id, std::string_view ansiText) {
    if (Control* c = control(id)) applyText(*c, ansiText);
}

// Edits and combos are read from the widget, so what the user typed is seen; other kinds give the
// stored text. A maxChars of 0 means no limit, and an unknown id gives an empty text.
std::string WindowImpl::GetDlgItemText(int id, size_t maxChars) const {
    const Control* c = control(id);
    if (!c) return {};
    std::string text;
    if (auto* line = qobject_cast<QLineEdit*>(c->widget)) text = fromQString(line->text());
    else if (auto* edit = qobject_cast<QPlainTextEdit*>(c->widget))
        text = fromQString(edit->toPlainText().replace(QChar('\n'), QStringLiteral("\r\n")));
    else if (auto* simple = dynamic_cast<SimpleCombo*>(c->widget)) text = fromQString(simple->edit()->text());
    else if (auto* combo = qobject_cast<QComboBox*>(c->widget))
        text = combo->isEditable() ? fromQString(combo->currentText())
                                   : (combo->currentIndex() >= 0 ? ComboGetText(id, combo->currentIndex()) : "");
    else text = c->text;
    // The limit applies to the program's form of the text, where a line break counts as two
    // characters.
    if (maxChars > 0 && text.size() > maxChars) text.resize(maxChars);
    return text;
}

void WindowImpl::SetDlgItemInt(int id, unsigned value) { SetDlgItemText(id, std::to_string(value)); }

// Accepts leading spaces and then digits only: "  42" gives 42, while "42 ", "-1", an empty text
// and an unknown id give nullopt. A caller can thus tell a typed 0 from no number.
std::optional<unsigned> WindowImpl::GetDlgItemInt(int id) const {
    if (!control(id)) return std::nullopt;
    std::string text = GetDlgItemText(id, 0);
    size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    if (i == text.size()) return std::nullopt;
    unsigned long value = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
        value = value * 10 + unsigned(text[i] - '0');
        if (value > 0xFFFFFFFFul) return std::nullopt;
    }
    return unsigned(value);
}

void WindowImpl::EnableWindow(int id, bool enable) {
    if (Control* c = control(id)) c->widget->setEnabled(enable);
}

bool WindowImpl::IsWindowEnabled(int id) const {
    const Control* c = control(id);
    // Qt counts the parents as well: a control inside a disabled window reads as disabled,
    // whatever EnableWindow last set.
    return c && c->widget->isEnabled();
}

// Acts on single-line and multi-line edits; other kinds are left alone.
void WindowImpl::SetReadOnly(int id, bool readOnly) {
    Control* c = control(id);
    if (!c) return;
    if (QLineEdit* line = singleLine(c->widget)) line->setReadOnly(readOnly);
    else if (QPlainTextEdit* text = multiLine(c->widget)) text->setReadOnly(readOnly);
}

bool WindowImpl::IsReadOnly(int id) const {
    const Control* c = control(id);
    if (!c) return false;
    if (const QLineEdit* line = singleLine(c->widget)) return line->isReadOnly();
    if (const QPlainTextEdit* text = multiLine(c->widget)) return text->isReadOnly();
    return false;
}

void WindowImpl::ShowWindow(int id, bool show) {
    if (Control* c = control(id)) c->widget->setVisible(show);
}

bool WindowImpl::IsWindowVisible(int id) const {
    const Control* c = control(id);
    // Asks for the control's own hidden flag, not isVisible(), which would be false for every
    // control while the window itself is not yet shown.
    return c && !c->widget->isHidden();
}

void WindowImpl::CheckDlgButton(int id, int state) {
    Control* c = control(id);
    auto* button = c ? qobject_cast<QAbstractButton*>(c->widget) : nullptr;
    if (!button || !button->isCheckable()) return;
    QButtonGroup* group = button->group();
    // An exclusive group refuses to uncheck its checked button, so the exclusivity is lifted for
    // the moment of the change and then restored.
    if (group && state == BST_UNCHECKED) group->setExclusive(false);
    // Any state but BST_UNCHECKED sets the check mark; there is no separate look for a third
    // state.
    button->setChecked(state != BST_UNCHECKED);
    if (group && state == BST_UNCHECKED) group->setExclusive(true);
}

int WindowImpl::IsDlgButtonChecked(int id) const {
    const Control* c = control(id);
    auto* button = c ? qobject_cast<QAbstractButton*>(c->widget) : nullptr;
    return button && button->isChecked() ? BST_CHECKED : BST_UNCHECKED;
}

// Both ends of the range are included, and ids without a checkable button are passed over. The
// chosen button comes last and is checked even if its id lies outside the range.
void WindowImpl::CheckRadioButton(int firstId, int lastId, int checkId) {
    for (int id = firstId; id <= lastId; ++id)
        if (id != checkId) CheckDlgButton(id, BST_UNCHECKED);
    CheckDlgButton(checkId, BST_CHECKED);
}

void WindowImpl::SetFocus(int id) {
    if (Control* c = control(id)) c->widget->setFocus(Qt::OtherFocusReason);
}

int WindowImpl::GetFocus() const {
    // The window's focusWidget is remembered while another window is active, so the answer does
    // not depend on activation.
    QWidget* focused = top_ ? top_->focusWidget() : nullptr;
    for (const auto& [id, c] : controls_)
        if (c.widget == focused || (focused && c.widget->isAncestorOf(focused))) return id;
    return -1;
}

Point WindowImpl::GetWindowPosition() const {
    if (!top_) return {};
    // For a top-level window pos() includes the frame, as move() does, so a position read here can
    // be handed back to SetWindowPosition without drift.
    const QPoint at = top_->pos();
    return {at.x(), at.y()};
}

void WindowImpl::SetWindowPosition(Point screen) {
    if (top_) top_->move(screen.x, screen.y);
}

// The rectangle is relative to the control's parent widget, not to the screen; GetControlRect
// answers in the same terms.
void WindowImpl::MoveWindow(int id, Rect pixels) {
    if (Control* c = control(id)) c->widget->setGeometry(toQRect(pixels));
}

Rect WindowImpl::GetControlRect(int id) const {
    const Control* c = control(id);
    if (!c) return {};
    QRect r = c->widget->geometry();
    // QRect::right() is one less than left plus width, so the edges are computed: left 10 and
    // width 50 give right 60, and MoveWindow with that result keeps the size.
    return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

void WindowImpl::SetControlFont(int id, const FontSpec& font) {
    if (Control* c = control(id)) c->widget->setFont(toQFont(font));
}

// Does nothing when the id is taken or the window has no surface, so a repeated call does not make
// a second button.
void WindowImpl::AddOwnerDrawButton(int id, Rect pixels) {
    if (controls_.count(id) || !surface_) return;
    auto* button = new OwnerDrawButton(this, id, surface_);
    button->setGeometry(toQRect(pixels));
    // The button is also the connection's context object, so the connection goes when the button
    // does.
    QObject::connect(button, &QPushButton::clicked, button, [this, id] { sendCommand(id, BN_CLICKED); });
    // A child added to a window already on screen stays hidden until it is shown explicitly.
    button->show();
    Control c;
    c.widget = button;
    c.kind = ControlKind::OwnerDrawButton;
    controls_[id] = c;
    // A new child lands on top of its siblings, so the overlay is raised above it again.
    if (overlay_) overlay_->raise();
}

} // namespace platform::qt
