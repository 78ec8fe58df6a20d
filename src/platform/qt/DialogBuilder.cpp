// Building a dialog from its template: the dialog window, one small function per kind of control,
// and the dialog's place over its owner.
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextDocument>
#include <algorithm>
#include <vector>

#include "BlankWrapLayout.h"
#include "Bridge.h"
#include "Surfaces.h"
#include "Widgets.h"
#include "WindowImpl.h"
#include "platform/Ansi.h"

namespace platform::qt {
namespace {

Qt::WindowFlags dialogFlags(const DialogTemplate& t) {
    Qt::WindowFlags flags = Qt::Dialog;
    if (t.style & Caption) {
        flags |= Qt::WindowTitleHint | Qt::CustomizeWindowHint;
        if (t.style & SystemMenu) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    } else {
        flags |= Qt::FramelessWindowHint;
    }
    return flags;
}

bool liesBehindOthers(ControlKind kind) {
    return kind == ControlKind::GroupBox || kind == ControlKind::BlackFrame || kind == ControlKind::GreyRect ||
           kind == ControlKind::GreyFrame;
}

// Group boxes, frames, rectangles, texts and icons only show something: a click on them goes to
// the control beneath or beside them, as the dialog manager's hit test lets it.
bool transparentToMouse(ControlKind kind) {
    return liesBehindOthers(kind) || kind == ControlKind::Static || kind == ControlKind::Icon;
}

// Check boxes, radio buttons and icons sit on a face of their own, so they stay readable over a
// painted frame; static texts erase their own place when they hold a text (StaticText).
bool hasFaceOfItsOwn(ControlKind kind) {
    return kind == ControlKind::CheckBox || kind == ControlKind::RadioButton || kind == ControlKind::Icon;
}

// A static text erases its place with the dialog's face before it writes, as the dialog manager's
// statics do, so it stays readable on any panel the dialog paints; an empty one shows nothing and
// leaves the panel as it is.
class StaticText : public QLabel {
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent* event) override {
        if (!text().isEmpty()) {
            QPainter painter(this);
            painter.fillRect(rect(), palette().color(QPalette::Window));
        }
        QLabel::paintEvent(event);
    }
};

QWidget* createStatic(const ControlTemplate& t, QWidget* parent) {
    auto* label = new StaticText(parent);
    Qt::Alignment align = (t.style & Centre) ? Qt::AlignHCenter : (t.style & Right) ? Qt::AlignRight : Qt::AlignLeft;
    label->setAlignment(align | Qt::AlignTop);
    label->setWordWrap(true);
    return label;
}

QWidget* createFrame(const ControlTemplate& t, QWidget* parent) {
    auto* frame = new QFrame(parent);
    frame->setFrameStyle(QFrame::Box | QFrame::Plain);
    QPalette palette = frame->palette();
    palette.setColor(QPalette::WindowText, t.kind == ControlKind::BlackFrame ? Qt::black : QColor(128, 128, 128));
    frame->setPalette(palette);
    return frame;
}

QWidget* createGreyRect(QWidget* parent) {
    auto* frame = new QFrame(parent);
    frame->setAutoFillBackground(true);
    QPalette palette = frame->palette();
    palette.setColor(QPalette::Window, QColor(192, 192, 192));
    frame->setPalette(palette);
    return frame;
}

QWidget* createIcon(std::string_view pictureName, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setPixmap(loadPicture(pictureName));
    return label;
}

QWidget* createGroupBox(QWidget* parent) {
    auto* box = new QGroupBox(parent);
    // An etched frame, a dark and a light line, shows on light and dark panels alike.
    box->setStyleSheet(QStringLiteral("QGroupBox { border: 2px groove rgb(160, 160, 160); margin-top: 6px; }"
                                      "QGroupBox::title { subcontrol-origin: margin; left: 6px;"
                                      " background-color: palette(window); padding: 0 2px; }"));
    return box;
}

} // namespace

void WindowImpl::buildDialog(const DialogTemplate& t) {
    // A dialog without an owner belongs to the main window, so its modality covers that window.
    QWidget* parent = owner_ ? owner_->top() : mainWindow() ? mainWindow()->top() : nullptr;
    auto* dialog = new DialogWidget(this, parent, dialogFlags(t));
    top_ = dialog;
    surface_ = dialog;
    dialog->setFont(dialogFont());
    // Indicators of the period's size, so that short labels fit the places the templates give.
    dialog->setStyleSheet(
        QStringLiteral("QRadioButton, QCheckBox { spacing: 2px; background-color: palette(window); }"
                       "QRadioButton::indicator, QCheckBox::indicator { width: 11px; height: 11px; }"));
    dialog->setWindowTitle(QString::fromUtf8(t.caption.data(), int(t.caption.size())));
    dialog->setFixedSize(dialogUnitsToPixelsX(t.width), dialogUnitsToPixelsY(t.height));
    int group = 0;
    std::vector<QWidget*> backdrops;
    for (const auto& c : t.controls) {
        if (c.style & Group) ++group;
        QWidget* widget = createControl(c, group);
        if (liesBehindOthers(c.kind)) backdrops.push_back(widget);
    }
    // Frames and group boxes, those without an id too, lie behind the controls they surround; the
    // later in the template, the further back.
    for (QWidget* backdrop : backdrops) backdrop->lower();
    overlay_ = new OverlayWidget(this, dialog);
    overlay_->raise();
    placeDialog(t);
}

// A positioned dialog stands at its template's place in its owner, any other in the owner's middle.
void WindowImpl::placeDialog(const DialogTemplate& t) {
    QWidget* ownerWidget = owner_ ? owner_->top() : nullptr;
    if (!ownerWidget) return;
    QPoint origin = ownerWidget->mapToGlobal(QPoint(0, 0));
    if (t.style & Positioned) top_->move(origin + QPoint(dialogUnitsToPixelsX(t.x), dialogUnitsToPixelsY(t.y)));
    else
        top_->move(origin +
                   QPoint((ownerWidget->width() - top_->width()) / 2, (ownerWidget->height() - top_->height()) / 2));
}

QWidget* WindowImpl::createControl(const ControlTemplate& t, int group) {
    Control c;
    c.kind = t.kind;
    c.style = t.style;
    c.group = group;
    if (t.kind == ControlKind::Edit) c.limit = t.textLimit;
    std::string ansiText = ansi(t.text);
    QWidget* widget = createWidget(t, ansiText, group);
    c.widget = widget;
    if (hasFaceOfItsOwn(t.kind)) widget->setAutoFillBackground(true);
    if (transparentToMouse(t.kind)) widget->setAttribute(Qt::WA_TransparentForMouseEvents);
    widget->setObjectName(QString::number(t.id));
    // Each control carries the dialog font itself, so no owner's font or style sheet can change it.
    widget->setFont(dialogFont());
    // Combo boxes are placed by their closed height; the template height is that of the open list.
    int height = dialogUnitsToPixelsY(t.height);
    if (qobject_cast<QComboBox*>(widget)) height = std::min(height, 22);
    widget->setGeometry(dialogUnitsToPixelsX(t.x), dialogUnitsToPixelsY(t.y), dialogUnitsToPixelsX(t.width), height);
    if (auto* button = qobject_cast<QAbstractButton*>(widget); button && t.kind != ControlKind::OwnerDrawButton)
        QObject::connect(button, &QAbstractButton::clicked, button, [this, id = t.id] { sendCommand(id, BN_CLICKED); });
    widget->setEnabled(!(t.style & Disabled));
    widget->setVisible(!(t.style & Hidden));
    if (t.id >= 0 && !controls_.count(t.id)) {
        controls_[t.id] = c;
        applyText(controls_[t.id], ansiText);
    } else {
        Control anonymous = c;
        applyText(anonymous, ansiText);
    }
    return widget;
}

QWidget* WindowImpl::createWidget(const ControlTemplate& t, std::string_view ansiText, int group) {
    switch (t.kind) {
    case ControlKind::Static:
        return createStatic(t, surface_);
    case ControlKind::BlackFrame:
    case ControlKind::GreyFrame:
        return createFrame(t, surface_);
    case ControlKind::GreyRect:
        return createGreyRect(surface_);
    case ControlKind::Icon:
        return createIcon(ansiText, surface_);
    case ControlKind::GroupBox:
        return createGroupBox(surface_);
    case ControlKind::PushButton:
    case ControlKind::DefPushButton:
        return createPushButton(t);
    case ControlKind::OwnerDrawButton:
        return new OwnerDrawButton(this, t.id, surface_);
    case ControlKind::CheckBox:
        return new QCheckBox(surface_);
    case ControlKind::RadioButton:
        return createRadioButton(group);
    case ControlKind::Edit:
        return (t.style & MultiLine) ? createMultiLineEdit(t) : createSingleLineEdit(t);
    case ControlKind::ListBox:
        return createListBox(t);
    case ControlKind::ComboSimple:
        return createSimpleCombo(t);
    case ControlKind::ComboDropDownList:
    case ControlKind::ComboDropDown:
        return createDropDownCombo(t);
    }
    return new QWidget(surface_);
}

QWidget* WindowImpl::createPushButton(const ControlTemplate& t) {
    auto* button = new PushButton(surface_);
    button->setAutoDefault(false);
    if (t.kind == ControlKind::DefPushButton) {
        button->setDefault(true);
        defaultButton_ = t.id;
    }
    return button;
}

// Radio buttons of one group (from a control with the group style to the next) exclude each other.
QWidget* WindowImpl::createRadioButton(int group) {
    auto* radio = new QRadioButton(surface_);
    radio->setAutoExclusive(false);
    auto& buttonGroup = radioGroups_[group];
    if (!buttonGroup) {
        buttonGroup = new QButtonGroup(top_.data());
        buttonGroup->setExclusive(true);
    }
    buttonGroup->addButton(radio);
    return radio;
}

QWidget* WindowImpl::createMultiLineEdit(const ControlTemplate& t) {
    auto* edit = new MultiLineEdit(this, t.style & WantReturn, surface_);
    // A field that scrolls horizontally (automatically or by its scroll bar) never wraps: its lines
    // run on beyond the field's edge.
    bool wraps = (t.style & WordWrap) || !(t.style & (HScroll | AutoHScroll));
    if (wraps) {
        auto* document = new QTextDocument(edit);
        document->setDocumentLayout(new BlankWrapLayout(document));
        edit->setDocument(document);
    }
    edit->setLineWrapMode(wraps ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
    edit->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    edit->setVerticalScrollBarPolicy((t.style & VScroll) ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    edit->setReadOnly(t.style & ReadOnly);
    edit->limit = t.textLimit;
    QObject::connect(edit, &QPlainTextEdit::textChanged, edit, [this, edit, id = t.id] {
        if (!edit->restyling) notifyUserChange(id, EN_CHANGE);
    });
    return edit;
}

QWidget* WindowImpl::createSingleLineEdit(const ControlTemplate& t) {
    auto* edit = new LineEdit(surface_);
    edit->setValidator(new AnsiValidator(t.style & UpperCase, edit));
    if (t.style & Password) edit->setEchoMode(QLineEdit::Password);
    if (t.textLimit > 0) edit->setMaxLength(t.textLimit);
    edit->setReadOnly(t.style & ReadOnly);
    edit->setFrame(true);
    QObject::connect(edit, &QLineEdit::textChanged, edit, [this, id = t.id] { notifyUserChange(id, EN_CHANGE); });
    return edit;
}

QWidget* WindowImpl::createListBox(const ControlTemplate& t) {
    auto* list = new QListWidget(surface_);
    list->setSelectionMode((t.style & MultipleSel) ? QAbstractItemView::MultiSelection
                                                   : QAbstractItemView::SingleSelection);
    list->setUniformItemSizes(true);
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QObject::connect(list, &QListWidget::itemSelectionChanged, list,
                     [this, id = t.id] { notifyUserChange(id, LBN_SELCHANGE); });
    QObject::connect(list, &QListWidget::itemDoubleClicked, list,
                     [this, id = t.id](QListWidgetItem*) { sendCommand(id, LBN_DBLCLK); });
    return list;
}

// Choosing an item of the always-shown list puts its text into the edit field above it.
QWidget* WindowImpl::createSimpleCombo(const ControlTemplate& t) {
    auto* combo = new SimpleCombo(surface_);
    if (t.textLimit > 0) combo->edit()->setMaxLength(t.textLimit);
    QListWidget* list = combo->list();
    QObject::connect(list, &QListWidget::itemSelectionChanged, list, [this, combo, id = t.id] {
        if (auto* item = combo->list()->currentItem()) {
            ProgrammaticChange change(*this);
            combo->edit()->setText(item->text());
        }
        notifyUserChange(id, CBN_SELCHANGE);
    });
    QObject::connect(list, &QListWidget::itemDoubleClicked, list,
                     [this, id = t.id](QListWidgetItem*) { sendCommand(id, CBN_DBLCLK); });
    return combo;
}

QWidget* WindowImpl::createDropDownCombo(const ControlTemplate& t) {
    auto* combo = new QComboBox(surface_);
    combo->setEditable(t.kind != ControlKind::ComboDropDownList);
    combo->setInsertPolicy(QComboBox::NoInsert);
    QObject::connect(combo, &QComboBox::activated, combo, [this, id = t.id](int) { sendCommand(id, CBN_SELCHANGE); });
    return combo;
}

} // namespace platform::qt
