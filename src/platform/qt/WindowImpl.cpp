/*
 * Turns calls in the style of the Windows dialog manager into work on Qt widgets, and Qt signals
 * back into messages for the program's window procedure. buildDialog() and buildMain() create the
 * widgets; createControl() records them in controls_ by id, where the later calls look them up.
 * Signals pass through sendCommand() to send(), which calls the procedure until the window is
 * destroyed. Setters such as SetDlgItemText() hold programmatic_ meanwhile, so that the signals
 * they cause are not reported as the user's. Program texts are ANSI with CR LF breaks, while a Qt
 * document counts a break as one position.
 */
#include "WindowImpl.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>
#include <QTimer>
#include <algorithm>
#include <cctype>

#include "Bridge.h"
#include "Surfaces.h"
#include "Widgets.h"
#include "platform/Ansi.h"
#include "platform/MessageBox.h"

namespace platform::qt {
namespace {

// Set by buildMain() and reset by the destructor of the same window, so mainWindow() returns null
// before the one and after the other.
WindowImpl* theMainWindow = nullptr;

QRect toQRect(const Rect& r) { return QRect(r.left, r.top, r.width(), r.height()); }

// Case-insensitive order of ANSI texts, as sorted list boxes keep their items.
int compareIgnoringCase(std::string_view a, std::string_view b) {
    size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        // The cast is needed because tolower() is undefined for negative values, which ANSI bytes
        // above 127 would be where char is signed. How such letters fold depends on the C locale.
        int ca = std::tolower(static_cast<unsigned char>(a[i])), cb = std::tolower(static_cast<unsigned char>(b[i]));
        if (ca != cb) return ca < cb ? -1 : 1;
    }
    // When one text is the beginning of the other, the shorter comes first: "Ab" sorts before
    // "abc".
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

bool startsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    // The length is tested first, so that the comparison is between texts of equal length. An
    // empty prefix matches any text.
    return text.size() >= prefix.size() && compareIgnoringCase(text.substr(0, prefix.size()), prefix) == 0;
}

std::string itemAnsi(const QListWidgetItem* item) {
    // Reads the bytes stored when the item was inserted, not the shown Unicode text, so the
    // program gets back exactly what it passed in.
    QByteArray bytes = item->data(Qt::UserRole).toByteArray();
    return std::string(bytes.constData(), size_t(bytes.size()));
}

// Positions in a plain text document versus offsets in the program's text, where every
// paragraph break is the two characters CR LF.
int toWindowsOffset(const QTextDocument* doc, int position) {
    // Each earlier paragraph break adds one character. In "ab", break, "cd" the letter c is at
    // document position 3 in block 1, which gives offset 4.
    return position + doc->findBlock(position).blockNumber();
}

// The inverse of toWindowsOffset(). For "ab", break, "cd" offset 4 passes block 0, which ends at
// 2, and gives position 3 in block 1. Offset 3, between CR and LF, is clamped to the start of
// block 1 and also gives 3; an offset past the end gives the end of the last block.
int toDocumentPosition(const QTextDocument* doc, int offset) {
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        int start = block.position() + block.blockNumber();
        // A block's length includes its paragraph separator, which is not part of the text.
        int length = block.length() - 1;
        if (offset <= start + length || !block.next().isValid())
            return block.position() + std::clamp(offset - start, 0, length);
    }
    return 0;
}

// Displayed lines of a plain text edit: (document position, length) of each, wrapping included.
std::vector<std::pair<int, int>> displayedLines(const QPlainTextEdit* edit) {
    std::vector<std::pair<int, int>> lines;
    const QTextDocument* doc = edit->document();
    auto* layout = doc->documentLayout();
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        layout->blockBoundingRect(block); // lays the block out at the current width
        QTextLayout* textLayout = block.layout();
        int count = textLayout ? textLayout->lineCount() : 0;
        // A block without laid-out lines still counts as one line, so that line numbers do not
        // skip a paragraph.
        if (count == 0) {
            lines.emplace_back(block.position(), block.length() - 1);
            continue;
        }
        for (int i = 0; i < count; ++i) {
            QTextLine line = textLayout->lineAt(i);
            // textStart() counts from the start of the block, so the block's position is added to
            // get a document position.
            lines.emplace_back(block.position() + line.textStart(), line.textLength());
        }
    }
    return lines;
}

QString documentText(const QString& ansiConverted) {
    QString text = ansiConverted;
    // One LF per break matches the single position a break takes in the document, on which the
    // offset functions above rely.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text;
}

class DecorationFilterImpl : public QObject {
public:
    DecorationFilterImpl(WindowImpl* impl, int id, QObject* parent) : QObject(parent), impl_(impl), id_(id) {}
    std::function<void(Dc&, Rect)>* paint = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Paint || inside_ || !paint || !*paint) return false;
        auto* widget = static_cast<QWidget*>(watched);
        inside_ = true;
        QCoreApplication::sendEvent(watched, event); // the control's own painting first
        inside_ = false;
        // A painter can be opened on the widget here because the filter runs while Qt is still
        // delivering that widget's paint event.
        QPainter painter(widget);
        Dc dc(std::make_unique<PainterSurface>(&painter, widget->size()));
        (*paint)(dc, Rect{0, 0, widget->width(), widget->height()});
        return true;
    }

private:
    WindowImpl* impl_;
    int id_;
    bool inside_ = false;
};

// Draws with a device context into the overlay image, one painter per primitive.
class OverlaySurface : public DcSurface {
public:
    explicit OverlaySurface(OverlayWidget* overlay) : overlay_(overlay) {}
    void draw(const Primitive& p) override {
        if (!overlay_) return;
        // The primitive is kept beside the pixels it produces; clear() empties both together.
        overlay_->drawn.push_back(p);
        QPainter painter(&overlay_->image());
        PainterSurface(&painter, overlay_->image().size()).draw(p);
        painter.end();
        overlay_->update();
    }
    TextMetrics metrics(const FontSpec& font) override {
        // Measuring needs a painter on some device. A scratch image of one pixel will do, leaves
        // the overlay untouched and works even when the overlay is gone.
        QImage scratch(1, 1, QImage::Format_ARGB32);
        QPainter painter(&scratch);
        return PainterSurface(&painter, {1, 1}).metrics(font);
    }
    Size extent(const FontSpec& font, std::string_view text) override {
        QImage scratch(1, 1, QImage::Format_ARGB32);
        QPainter painter(&scratch);
        return PainterSurface(&painter, {1, 1}).extent(font, text);
    }
    Size deviceSize() override { return overlay_ ? Size{overlay_->width(), overlay_->height()} : Size{}; }

private:
    QPointer<OverlayWidget> overlay_;
};

} // namespace

class DecorationFilter : public DecorationFilterImpl {
    using DecorationFilterImpl::DecorationFilterImpl;
};

// The cast is unchecked, so the window passed in must be a WindowImpl; null stays null.
WindowImpl* implOf(Window* window) { return static_cast<WindowImpl*>(window); }
WindowImpl* mainWindow() { return theMainWindow; }

OverlayWidget::OverlayWidget(WindowImpl* owner, QWidget* parent) : QWidget(parent), owner_(owner) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    // Gives the image its first content at once, so that it can be painted or drawn on before any
    // resize event has come.
    clear();
}

void OverlayWidget::clear() {
    drawn.clear();
    // At least one pixel each way, since a QImage of zero width or height is null and cannot be
    // painted on.
    image_ = QImage(std::max(1, width()), std::max(1, height()), QImage::Format_ARGB32_Premultiplied);
    image_.fill(Qt::transparent);
    update();
}

// What was drawn through GetDC() is lost when the size changes; the program has to draw it again.
void OverlayWidget::resizeEvent(QResizeEvent*) { clear(); }

void OverlayWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    owner_->paintTopDecoration(painter);
    // Drawn after the decorations, so the program's own drawing covers them where both paint.
    painter.drawImage(0, 0, image_);
}

WindowImpl::WindowImpl(Kind kind, std::string name, WindowProc proc, WindowImpl* owner)
    : kind_(kind), name_(std::move(name)), proc_(proc), owner_(owner) {}

// Detaches the widgets that point back to this object before the top widget is deleted, because Qt
// may still send them events while they are being destroyed. The children go with the top widget.
WindowImpl::~WindowImpl() {
    if (theMainWindow == this) theMainWindow = nullptr;
    for (auto& [id, c] : controls_)
        if (auto* edit = dynamic_cast<MultiLineEdit*>(c.widget)) edit->detach();
        else if (auto* button = dynamic_cast<OwnerDrawButton*>(c.widget)) button->detach();
    if (auto* dialog = dynamic_cast<DialogWidget*>(top_.data())) dialog->detach();
    if (auto* main = dynamic_cast<MainWidget*>(top_.data())) main->detach();
    // In a dialog surface_ is the dialog itself, already detached above, so this cast finds
    // something in a main window only.
    if (auto* surface = dynamic_cast<SurfaceWidget*>(surface_)) surface->detach();
    delete top_.data();
}

intptr_t WindowImpl::send(const Message& message) {
    // After DestroyWindow() the procedure is no longer called, so a timer or signal that comes
    // late ends here with the result 0.
    if (destroyed_ || !proc_) return 0;
    return proc_(*this, message);
}

void WindowImpl::sendCommand(int id, int notification) {
    Message message{MessageKind::Command};
    message.id = id;
    message.notification = notification;
    send(message);
}

// Sends the same command as a click on the default button, whose id createControl() stored.
void WindowImpl::defaultCommand() { sendCommand(defaultButton_, BN_CLICKED); }

void WindowImpl::paintSurface(QPainter& painter, QSize size) {
    Dc dc(std::make_unique<PainterSurface>(&painter, size));
    Message message{MessageKind::Paint};
    // The context lives in this call's frame, so a handler may use the pointer while it handles
    // the message but must not keep it.
    message.dc = &dc;
    send(message);
}

void WindowImpl::paintTopDecoration(QPainter& painter) {
    if (!overlay_) return;
    for (auto& [id, paint] : decorations_) {
        // Ids of 0 or less stand for decorations of the whole window. Those with a positive id
        // belong to controls and are painted by their filters.
        if (id > 0 || !paint) continue;
        Dc dc(std::make_unique<PainterSurface>(&painter, overlay_->size()));
        paint(dc, Rect{0, 0, overlay_->width(), overlay_->height()});
    }
}

void WindowImpl::timerFired(int qtTimerId) {
    for (auto& [id, qtId] : timers_)
        if (qtId == qtTimerId) {
            Message message{MessageKind::Timer};
            message.id = id;
            send(message);
            // Leaves the loop straight after the message, because the handler may set or kill
            // timers and so change timers_ while it is being walked.
            return;
        }
}

bool WindowImpl::handleAcceleratorKey(const KeyPress& key) {
    auto command = TranslateAccelerator(accelerators, key);
    if (!command) return false;
    // As in Windows, a notification of 1 marks a command from an accelerator; the menu sends 0.
    sendCommand(*command, 1);
    return true;
}

void WindowImpl::buildDialog(const DialogTemplate& t) {
    Qt::WindowFlags flags = Qt::Dialog;
    if (t.style & Caption) {
        // CustomizeWindowHint turns off the title bar parts Qt would add by itself, so that a
        // close button appears only with the SystemMenu style.
        flags |= Qt::WindowTitleHint | Qt::CustomizeWindowHint;
        if (t.style & SystemMenu) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    } else {
        flags |= Qt::FramelessWindowHint;
    }
    QWidget* parent = owner_ ? owner_->top() : nullptr;
    auto* dialog = new DialogWidget(this, parent, flags);
    // Both are set before any control is made: createControl() uses surface_ as the parent of the
    // controls and top_ as the owner of the radio groups.
    top_ = dialog;
    surface_ = dialog;
    dialog->setFont(dialogFont());
    // Indicators of the period's size, so that short labels fit the places the templates give.
    dialog->setStyleSheet(QStringLiteral("QRadioButton, QCheckBox { spacing: 2px; background-color: palette(window); }"
                                         "QRadioButton::indicator, QCheckBox::indicator { width: 11px; height: 11px; }"));
    // Template captions are read as UTF-8, unlike the ANSI texts the program passes to
    // SetCaption().
    dialog->setWindowTitle(QString::fromUtf8(t.caption.data(), int(t.caption.size())));
    dialog->setFixedSize(dialogUnitsToPixelsX(t.width), dialogUnitsToPixelsY(t.height));
    int group = 0;
    for (const auto& c : t.controls) {
        // A control with the Group style opens a new group that runs to the next such control.
        // Styles Group, none, Group give the numbers 1, 1, 2; controls before the first one are in
        // group 0.
        if (c.style & Group) ++group;
        createControl(c, group);
    }
    // Frames and group boxes lie behind the controls they surround.
    for (auto& [id, c] : controls_)
        if (c.kind == ControlKind::GroupBox || c.kind == ControlKind::BlackFrame || c.kind == ControlKind::GreyRect ||
            c.kind == ControlKind::GreyFrame)
            c.widget->lower();
    // Made after the controls and raised, so that it lies above them.
    overlay_ = new OverlayWidget(this, dialog);
    overlay_->setGeometry(0, 0, dialog->width(), dialog->height());
    overlay_->raise();
    if (QWidget* ownerWidget = parent) {
        // The origin is the top left corner of the owner's client area on the screen. A positioned
        // dialog is offset from it; otherwise the dialog is centred, so that a width of 300 over
        // an owner of 800 starts 250 pixels in. Without an owner the placing is left to Qt.
        QPoint origin = ownerWidget->mapToGlobal(QPoint(0, 0));
        if (t.style & Positioned)
            dialog->move(origin + QPoint(dialogUnitsToPixelsX(t.x), dialogUnitsToPixelsY(t.y)));
        else
            dialog->move(origin + QPoint((ownerWidget->width() - dialog->width()) / 2,
                                         (ownerWidget->height() - dialog->height()) / 2));
    }
}

void WindowImpl::createControl(const ControlTemplate& t, int group) {
    QWidget* parent = surface_;
    Control c;
    c.kind = t.kind;
    c.style = t.style;
    c.group = group;
    std::string ansiText = ansi(t.text);
    QWidget* widget = nullptr;
    switch (t.kind) {
    case ControlKind::Static: {
        auto* label = new QLabel(parent);
        Qt::Alignment align = (t.style & Centre) ? Qt::AlignHCenter : (t.style & Right) ? Qt::AlignRight : Qt::AlignLeft;
        label->setAlignment(align | Qt::AlignTop);
        label->setWordWrap(true);
        widget = label;
        break;
    }
    case ControlKind::BlackFrame:
    case ControlKind::GreyFrame: {
        auto* frame = new QFrame(parent);
        frame->setFrameStyle(QFrame::Box | QFrame::Plain);
        QPalette palette = frame->palette();
        palette.setColor(QPalette::WindowText, t.kind == ControlKind::BlackFrame ? Qt::black : QColor(128, 128, 128));
        frame->setPalette(palette);
        widget = frame;
        break;
    }
    case ControlKind::GreyRect: {
        auto* frame = new QFrame(parent);
        frame->setAutoFillBackground(true);
        QPalette palette = frame->palette();
        palette.setColor(QPalette::Window, QColor(192, 192, 192));
        frame->setPalette(palette);
        widget = frame;
        break;
    }
    case ControlKind::Icon: {
        auto* label = new QLabel(parent);
        label->setPixmap(loadPicture(ansiText));
        widget = label;
        break;
    }
    case ControlKind::GroupBox:
        widget = new QGroupBox(parent);
        break;
    case ControlKind::PushButton:
    case ControlKind::DefPushButton: {
        auto* button = new QPushButton(parent);
        // In a QDialog, push buttons are auto-default unless told otherwise, and the one with the
        // focus would then take over the Enter key from the template's default button.
        button->setAutoDefault(false);
        if (t.kind == ControlKind::DefPushButton) {
            button->setDefault(true);
            defaultButton_ = t.id;
        }
        widget = button;
        break;
    }
    case ControlKind::OwnerDrawButton:
        widget = new OwnerDrawButton(this, t.id, parent);
        break;
    case ControlKind::CheckBox:
        widget = new QCheckBox(parent);
        break;
    case ControlKind::RadioButton: {
        auto* radio = new QRadioButton(parent);
        // Qt would otherwise make all radio buttons with the same parent exclude each other. Here
        // the parent is shared by the whole dialog, so the button groups below draw the line
        // instead.
        radio->setAutoExclusive(false);
        auto& buttonGroup = radioGroups_[group];
        if (!buttonGroup) {
            // The top widget owns the group, so it is deleted together with the dialog.
            buttonGroup = new QButtonGroup(top_.data());
            buttonGroup->setExclusive(true);
        }
        buttonGroup->addButton(radio);
        widget = radio;
        break;
    }
    case ControlKind::Edit:
        if (t.style & MultiLine) {
            auto* edit = new MultiLineEdit(this, t.style & WantReturn, parent);
            // Lines wrap unless the template asks for horizontal scrolling without WordWrap.
            edit->setLineWrapMode((t.style & WordWrap) || !(t.style & HScroll) ? QPlainTextEdit::WidgetWidth
                                                                              : QPlainTextEdit::NoWrap);
            edit->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
            edit->setVerticalScrollBarPolicy((t.style & VScroll) ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
            edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            edit->setReadOnly(t.style & ReadOnly);
            edit->limit = t.textLimit;
            // Text set by applyText() raises this signal too; the flag keeps it from reaching the
            // program as a change by the user. Using the edit as context ends the connection with
            // the edit.
            QObject::connect(edit, &QPlainTextEdit::textChanged, edit, [this, id = t.id] {
                if (!programmatic_) sendCommand(id, EN_CHANGE);
            });
            widget = edit;
        } else {
            auto* edit = new LineEdit(parent);
            edit->setValidator(new AnsiValidator(t.style & UpperCase, edit));
            if (t.style & Password) edit->setEchoMode(QLineEdit::Password);
            // A limit of 0 means none was given and leaves Qt's own maximum in place.
            if (t.textLimit > 0) edit->setMaxLength(t.textLimit);
            edit->setReadOnly(t.style & ReadOnly);
            edit->setFrame(true);
            QObject::connect(edit, &QLineEdit::textChanged, edit, [this, id = t.id] {
                if (!programmatic_) sendCommand(id, EN_CHANGE);
            });
            widget = edit;
        }
        c.limit = t.textLimit;
        break;
    case ControlKind::ListBox: {
        auto* list = new QListWidget(parent);
        list->setSelectionMode((t.style & MultipleSel) ? QAbstractItemView::MultiSelection
                                                        : QAbstractItemView::SingleSelection);
        list->setUniformItemSizes(true);
        list->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        QObject::connect(list, &QListWidget::itemSelectionChanged, list, [this, id = t.id] {
            if (!programmatic_) sendCommand(id, LBN_SELCHANGE);
        });
        // Needs no test of programmatic_, since no setter here raises a double click.
        QObject::connect(list, &QListWidget::itemDoubleClicked, list,
                         [this, id = t.id](QListWidgetItem*) { sendCommand(id, LBN_DBLCLK); });
        widget = list;
        break;
    }
    case ControlKind::ComboSimple: {
        auto* combo = new SimpleCombo(parent);
        if (t.textLimit > 0) combo->edit()->setMaxLength(t.textLimit);
        QListWidget* list = combo->list();
        QObject::connect(list, &QListWidget::itemSelectionChanged, list, [this, combo, id = t.id] {
            if (auto* item = combo->list()->currentItem()) {
                // The field takes the item's text silently, and before the command goes out, so a
                // handler that reads the field sees the new choice. The earlier value is restored
                // rather than false: when the program itself makes the selection the flag stays
                // set, and the test below sends nothing.
                bool was = std::exchange(programmatic_, true);
                combo->edit()->setText(item->text());
                programmatic_ = was;
            }
            if (!programmatic_) sendCommand(id, CBN_SELCHANGE);
        });
        QObject::connect(list, &QListWidget::itemDoubleClicked, list,
                         [this, id = t.id](QListWidgetItem*) { sendCommand(id, CBN_DBLCLK); });
        widget = combo;
        break;
    }
    case ControlKind::ComboDropDownList:
    case ControlKind::ComboDropDown: {
        auto* combo = new QComboBox(parent);
        combo->setEditable(t.kind != ControlKind::ComboDropDownList);
        combo->setInsertPolicy(QComboBox::NoInsert);
        // Qt emits activated() for a choice by the user, not for setCurrentIndex(), so the flag is
        // not consulted.
        QObject::connect(combo, &QComboBox::activated, combo,
                         [this, id = t.id](int) { sendCommand(id, CBN_SELCHANGE); });
        widget = combo;
        break;
    }
    }
    c.widget = widget;
    // Texts and buttons sit on a face of their own, so they stay readable over a painted frame.
    if (t.kind == ControlKind::Static || t.kind == ControlKind::CheckBox || t.kind == ControlKind::RadioButton ||
        t.kind == ControlKind::Icon)
        widget->setAutoFillBackground(true);
    if (t.kind == ControlKind::GroupBox)
        widget->setStyleSheet(QStringLiteral("QGroupBox { border: 1px solid black; margin-top: 6px; }"
                                             "QGroupBox::title { subcontrol-origin: margin; left: 6px;"
                                             " background-color: palette(window); padding: 0 2px; }"));
    widget->setObjectName(QString::number(t.id));
    // Combo boxes are placed by their closed height; the template height is that of the open list.
    int height = dialogUnitsToPixelsY(t.height);
    // A template height that comes to 90 pixels, meant for the open list, is cut to 22; a smaller
    // one is kept.
    if (qobject_cast<QComboBox*>(widget)) height = std::min(height, 22);
    widget->setGeometry(dialogUnitsToPixelsX(t.x), dialogUnitsToPixelsY(t.y), dialogUnitsToPixelsX(t.width), height);
    if (auto* button = qobject_cast<QAbstractButton*>(widget); button && t.kind != ControlKind::OwnerDrawButton)
        QObject::connect(button, &QAbstractButton::clicked, button, [this, id = t.id] { sendCommand(id, BN_CLICKED); });
    widget->setEnabled(!(t.style & Disabled));
    widget->setVisible(!(t.style & Hidden));
    // The first control with a given id is the one recorded. Those with a negative or repeated id
    // are still shown with their text, but no call can reach them by id.
    if (t.id >= 0 && !controls_.count(t.id)) {
        controls_[t.id] = c;
        // Works on the copy in the map, because applyText() also stores the text in the record and
        // GetDlgItemText() reads it there.
        applyText(controls_[t.id], ansiText);
    } else {
        Control anonymous = c;
        applyText(anonymous, ansiText);
    }
}

// Stores the text and shows it in the way the widget needs. The kinds are tried in turn and the
// first match is used; a widget that matches none, such as a list box, only has its text recorded.
void WindowImpl::applyText(Control& c, std::string_view ansiText) {
    c.text = std::string(ansiText);
    QString text = toQString(ansiText);
    // Labels and group boxes show the text with its mnemonic marks removed, unless NoPrefix says
    // that the marks are ordinary characters. Buttons below get the unchanged text, since Qt makes
    // their mnemonics from it.
    QString shown = (c.style & NoPrefix) ? text : withoutMnemonics(text);
    // The old value is put back at the end, so that a call made while the flag is already set does
    // not clear it for its caller.
    bool wasProgrammatic = std::exchange(programmatic_, true);
    if (auto* label = qobject_cast<QLabel*>(c.widget)) {
        if (c.kind != ControlKind::Icon) label->setText(shown);
    } else if (auto* box = qobject_cast<QGroupBox*>(c.widget)) {
        box->setTitle(shown);
    } else if (auto* button = qobject_cast<QAbstractButton*>(c.widget)) {
        button->setText(text);
    } else if (auto* line = qobject_cast<QLineEdit*>(c.widget)) {
        line->setText(text);
        // Without this the cursor would stand at the end, and a long text would show its tail
        // instead of its beginning.
        line->setCursorPosition(0);
    } else if (auto* edit = qobject_cast<QPlainTextEdit*>(c.widget)) {
        edit->setPlainText(documentText(text));
    } else if (auto* combo = qobject_cast<QComboBox*>(c.widget)) {
        if (combo->isEditable()) combo->setEditText(text);
    } else if (auto* simple = dynamic_cast<SimpleCombo*>(c.widget)) {
        simple->edit()->setText(text);
    }
    programmatic_ = wasProgrammatic;
}

void WindowImpl::buildMain(const MainWindowSpec& spec) {
    auto* main = new MainWidget(this);
    top_ = main;
    main->setWindowTitle(QString::fromUtf8(spec.title.data(), int(spec.title.size())));
    QPixmap icon = loadPicture(spec.icon);
    if (!icon.isNull()) main->setWindowIcon(QIcon(icon));
    auto* surface = new SurfaceWidget(this, main);
    surface_ = surface;
    main->setCentralWidget(surface);
    // An unknown menu name gives a window without menus.
    if (const MenuTemplate* menu = FindMenu(spec.menu)) {
        for (const auto& popup : menu->popups) {
            QMenu* qmenu = main->menuBar()->addMenu(QString::fromUtf8(popup.text.data(), int(popup.text.size())));
            for (const auto& item : popup.items) {
                if (item.id == 0) {
                    qmenu->addSeparator();
                    continue;
                }
                QAction* action = qmenu->addAction(QString::fromUtf8(item.text.data(), int(item.text.size())));
                // Every command item is checkable from the start, so that CheckMenuItem() can mark
                // it later.
                action->setCheckable(true);
                action->setChecked(item.checked);
                menuActions_[item.id] = action;
                menuChecks_[item.id] = item.checked;
                // The program sets the check marks itself; a click only sends the command.
                QObject::connect(action, &QAction::triggered, action, [this, action, id = item.id] {
                    // Qt has already toggled the mark by the time this runs. It is put back before
                    // the command is sent, so a change the handler makes with CheckMenuItem() is
                    // not overwritten.
                    action->setChecked(menuChecks_[id]);
                    sendCommand(id, 0);
                });
            }
        }
    }
    // The outer size holds a caption and a border of the period's proportions.
    main->resize(spec.width - 8, spec.height - 28);
    main->move(spec.x, spec.y);
    overlay_ = new OverlayWidget(this, surface);
    overlay_->setGeometry(0, 0, 4000, 3000);
    overlay_->raise();
    // Set before the Create message, so that the procedure can already reach this window through
    // mainWindow().
    theMainWindow = this;
    send({MessageKind::Create});
    // The Create handler may have added widgets on the surface, and new children lie on top of
    // older ones.
    overlay_->raise();
}

// Returns a pointer to the record itself, so changes through it last. Null means that no control
// has this id, which callers must test.
WindowImpl::Control* WindowImpl::control(int id) {
    auto it = controls_.find(id);
    return it == controls_.end() ? nullptr : &it->second;
}

const WindowImpl::Control* WindowImpl::control(int id) const {
    auto it = controls_.find(id);
    return it == controls_.end() ? nullptr : &it->second;
}

void WindowImpl::SetCaption(std::string_view ansiText) {
    if (top_) top_->setWindowTitle(toQString(ansiText));
}

std::string WindowImpl::GetCaption() const { return top_ ? fromQString(top_->windowTitle()) : std::string(); }

Rect WindowImpl::GetClientRect() const {
    if (!surface_) return {};
    return {0, 0, surface_->width(), surface_->height()};
}

void WindowImpl::InvalidateRect(bool) {
    // Removes what was drawn through GetDC() and then lets the surface paint anew. The argument is
    // not used, so the whole window is always redrawn.
    if (overlay_) overlay_->clear();
    if (surface_) surface_->update();
}

void WindowImpl::EndDialog(int code) {
    // The first call decides the code; later ones are ignored, including one made while done()
    // below is running, because the flag is set before it.
    if (ended_) return;
    ended_ = true;
    endCode_ = code;
    for (auto& [id, qtId] : timers_)
        if (top_) top_->killTimer(qtId);
    // With the timers gone, no Timer message follows the end of the dialog.
    timers_.clear();
    if (auto* dialog = qobject_cast<QDialog*>(top_.data())) {
        // done() makes the running modal loop return the code. A modeless dialog has no such loop
        // and is just hidden.
        if (modalRunning) dialog->done(code);
        else dialog->hide();
    }
}

void WindowImpl::DestroyWindow() {
    if (destroyed_) return;
    // Comes before destroyed_ is set, so the dialog still ends in the usual way. If it has ended
    // already, the call does nothing and its code stands.
    if (kind_ == Kind::Dialog) EndDialog(0);
    destroyed_ = true;
    if (top_) top_->hide();
}

void WindowImpl::PostCommand(int id, int notification) {
    if (!top_) return;
    QPointer<QWidget> guard = top_;
    // A timer of zero runs the command from the event loop, after the current handler has
    // returned. With the top widget as context it is dropped when that widget is deleted first,
    // and a dialog that has ended by then ignores it.
    QTimer::singleShot(0, top_.data(), [this, guard, id, notification] {
        if (guard && !ended_) sendCommand(id, notification);
    });
}

void WindowImpl::PostTask(std::function<void()> task) {
    if (!top_) return;
    QPointer<QWidget> guard = top_;
    QTimer::singleShot(0, top_.data(), [this, guard, task = std::move(task)] {
        // The task is called directly, without the test in send(), so destroyed_ has to be checked
        // here as well.
        if (guard && !ended_ && !destroyed_) task();
    });
}

void WindowImpl::SetTimer(int id, int milliseconds) {
    if (!top_) return;
    // Setting a timer again under the same id replaces it. Without this the old Qt timer would go
    // on running with no entry left to stop it by.
    KillTimer(id);
    // An interval of 0 would fire on every pass of the event loop, so 1 millisecond is the least.
    timers_[id] = top_->startTimer(std::max(1, milliseconds));
}

void WindowImpl::KillTimer(int id) {
    auto it = timers_.find(id);
    if (it == timers_.end()) return;
    if (top_) top_->killTimer(it->second);
    timers_.erase(it);
}

std::unique_ptr<Dc> WindowImpl::GetDC() {
    if (overlay_) overlay_->raise();
    return std::make_unique<Dc>(std::make_unique<OverlaySurface>(overlay_));
}

void WindowImpl::installDecorationFilter(int id) {
    Control* c = control(id);
    if (!c) return;
    QWidget* target = c->widget;
    if (auto* area = qobject_cast<QAbstractScrollArea*>(target)) target = area->viewport();
    auto* filter = target->findChild<DecorationFilter*>(QString(), Qt::FindDirectChildrenOnly);
    if (!filter) {
        filter = new DecorationFilter(this, id, target);
        target->installEventFilter(filter);
    }
    filter->paint = &decorations_[id];
    target->update();
}

void WindowImpl::SetDecoration(int id, std::function<void(Dc&, Rect)> paint) {
    decorations_[id] = std::move(paint);
    if (id <= 0) {
        if (overlay_) overlay_->update();
        return;
    }
    installDecorationFilter(id);
}

bool WindowImpl::HasControl(int id) const { return control(id) != nullptr; }

void WindowImpl::SetDlgItemText(int id, std::string_view ansiText) {
    if (Control* c = control(id)) applyText(*c, ansiText);
}

// Edits and editable combo boxes are read from the widget, since the user may have changed them; a
// drop-down list gives its chosen item or nothing. Other controls return the text last set,
// mnemonic marks included.
std::string WindowImpl::GetDlgItemText(int id, size_t maxChars) const {
    const Control* c = control(id);
    if (!c) return {};
    std::string text;
    if (auto* line = qobject_cast<QLineEdit*>(c->widget)) text = fromQString(line->text());
    else if (auto* edit = qobject_cast<QPlainTextEdit*>(c->widget))
        text = fromQString(edit->toPlainText().replace(QChar('\n'), QStringLiteral("\r\n")));
    else if (auto* simple = dynamic_cast<SimpleCombo*>(c->widget))
        text = fromQString(simple->edit()->text());
    else if (auto* combo = qobject_cast<QComboBox*>(c->widget))
        text = combo->isEditable() ? fromQString(combo->currentText())
                                   : (combo->currentIndex() >= 0 ? ComboGetText(id, combo->currentIndex()) : "");
    else text = c->text;
    // The limit counts ANSI characters after the line breaks have become CR LF, so "ab", break,
    // "cd" cut to 3 ends with a lone CR. A limit of 0 means none.
    if (maxChars > 0 && text.size() > maxChars) text.resize(maxChars);
    return text;
}

void WindowImpl::SetDlgItemInt(int id, unsigned value) { SetDlgItemText(id, std::to_string(value)); }

// Takes leading spaces and then digits up to the end. "  12" gives 12, while an empty field, "-3"
// and "12 " give no value, which the caller can thus tell from 0.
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
    // Qt also reports a control as disabled while its window is disabled.
    return c && c->widget->isEnabled();
}

void WindowImpl::ShowWindow(int id, bool show) {
    if (Control* c = control(id)) c->widget->setVisible(show);
}

bool WindowImpl::IsWindowVisible(int id) const {
    const Control* c = control(id);
    // Asks whether the control itself was hidden, so a control in a window that is not on the
    // screen yet still counts as visible.
    return c && !c->widget->isHidden();
}

void WindowImpl::CheckDlgButton(int id, int state) {
    Control* c = control(id);
    auto* button = c ? qobject_cast<QAbstractButton*>(c->widget) : nullptr;
    if (!button || !button->isCheckable()) return;
    QButtonGroup* group = button->group();
    // Qt refuses to uncheck the checked button of an exclusive group, so exclusiveness is lifted
    // for the change and restored after it.
    if (group && state == BST_UNCHECKED) group->setExclusive(false);
    button->setChecked(state != BST_UNCHECKED);
    if (group && state == BST_UNCHECKED) group->setExclusive(true);
}

int WindowImpl::IsDlgButtonChecked(int id) const {
    const Control* c = control(id);
    auto* button = c ? qobject_cast<QAbstractButton*>(c->widget) : nullptr;
    return button && button->isChecked() ? BST_CHECKED : BST_UNCHECKED;
}

// Clears the range first and then sets the one button. This also works when the ids lie in
// different groups or have none, and ids without a checkable button are passed over.
void WindowImpl::CheckRadioButton(int firstId, int lastId, int checkId) {
    for (int id = firstId; id <= lastId; ++id)
        if (id != checkId) CheckDlgButton(id, BST_UNCHECKED);
    CheckDlgButton(checkId, BST_CHECKED);
}

void WindowImpl::SetFocus(int id) {
    if (Control* c = control(id)) c->widget->setFocus(Qt::OtherFocusReason);
}

int WindowImpl::GetFocus() const {
    // Asks the window for its own focus widget, which it remembers even while another window is
    // active. For a control made of several widgets, such as a simple combo box, the focus is on a
    // child, hence the test for an ancestor. The result -1 means no known control.
    QWidget* focused = top_ ? top_->focusWidget() : nullptr;
    for (const auto& [id, c] : controls_)
        if (c.widget == focused || (focused && c.widget->isAncestorOf(focused))) return id;
    return -1;
}

void WindowImpl::MoveWindow(int id, Rect pixels) {
    if (Control* c = control(id)) c->widget->setGeometry(toQRect(pixels));
}

Rect WindowImpl::GetControlRect(int id) const {
    const Control* c = control(id);
    if (!c) return {};
    QRect r = c->widget->geometry();
    // Right and bottom are one past the last pixel, whereas QRect::right() is the last pixel
    // itself. A control at 10 with width 20 gives 30 here, where right() would give 29.
    return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

void WindowImpl::SetControlFont(int id, const FontSpec& font) {
    if (Control* c = control(id)) c->widget->setFont(toQFont(font));
}

void WindowImpl::AddOwnerDrawButton(int id, Rect pixels) {
    // An id already in use keeps its control, so a repeated call does not add a second button.
    if (controls_.count(id) || !surface_) return;
    auto* button = new OwnerDrawButton(this, id, surface_);
    button->setGeometry(toQRect(pixels));
    QObject::connect(button, &QPushButton::clicked, button, [this, id] { sendCommand(id, BN_CLICKED); });
    button->show();
    Control c;
    c.widget = button;
    c.kind = ControlKind::OwnerDrawButton;
    controls_[id] = c;
    // The new button was placed on top of its siblings, so the overlay has to go above it again.
    if (overlay_) overlay_->raise();
}

namespace {
QPlainTextEdit* multiLine(QWidget* w) { return qobject_cast<QPlainTextEdit*>(w); }
QLineEdit* singleLine(QWidget* w) { return qobject_cast<QLineEdit*>(w); }
} // namespace

void WindowImpl::LimitText(int id, int limit) {
    Control* c = control(id);
    if (!c) return;
    c->limit = limit;
    // 32767 is the maximum a QLineEdit has by default, so a limit of 0 or less brings that back.
    // Text already longer than the new limit is cut by Qt.
    if (auto* line = singleLine(c->widget)) line->setMaxLength(limit > 0 ? limit : 32767);
    if (auto* edit = dynamic_cast<MultiLineEdit*>(c->widget)) edit->limit = limit;
}

// Offsets count a line break as two characters, and a negative end means the end of the text, so 0
// and -1 select everything.
void WindowImpl::SetSel(int id, int start, int end) {
    Control* c = control(id);
    if (!c) return;
    if (auto* line = singleLine(c->widget)) {
        int length = int(line->text().size());
        if (end < 0 || end > length) end = length;
        start = std::clamp(start, 0, length);
        line->setSelection(start, end - start);
    } else if (auto* edit = multiLine(c->widget)) {
        const QTextDocument* doc = edit->document();
        QTextCursor cursor(edit->document());
        int from = toDocumentPosition(doc, std::max(0, start));
        // characterCount() includes the separator after the last paragraph, so the last valid
        // position is one less.
        int to = end < 0 ? doc->characterCount() - 1 : toDocumentPosition(doc, end);
        cursor.setPosition(from);
        // Moving the cursor while the anchor stays makes the selection. The cursor ends up at the
        // end of it, which is the part scrolled into view.
        cursor.setPosition(to, QTextCursor::KeepAnchor);
        edit->setTextCursor(cursor);
        edit->ensureCursorVisible();
    }
}

std::pair<int, int> WindowImpl::GetSel(int id) const {
    const Control* c = control(id);
    if (!c) return {0, 0};
    if (auto* line = singleLine(c->widget)) {
        // selectionStart() is -1 without a selection, so the cursor position stands for both ends.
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

// Puts the text in place of the selection, or at the cursor if there is none. Unlike
// SetDlgItemText() it does not set programmatic_, so the change is reported with EN_CHANGE.
void WindowImpl::ReplaceSel(int id, std::string_view ansiText) {
    Control* c = control(id);
    if (!c) return;
    QString text = toQString(ansiText);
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
        QString all = edit->document()->toPlainText();
        text = fromQString(all.mid(lines[size_t(line)].first, lines[size_t(line)].second));
    } else if (line == 0) {
        text = GetDlgItemText(id, 0);
    }
    if (maxChars > 0 && text.size() > maxChars) text.resize(maxChars);
    return text;
}

int WindowImpl::LineIndex(int id, int line) const {
    const Control* c = control(id);
    if (!c) return -1;
    auto* edit = multiLine(c->widget);
    // A single-line edit has one line starting at 0; a negative number, the current line, gives
    // the same.
    if (!edit) return line <= 0 ? 0 : -1;
    auto lines = displayedLines(edit);
    // A negative line means the one holding the start of the selection, or the cursor if nothing
    // is selected.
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
    // Qt clears this flag, and the one of a document, when the whole text is set, so a control
    // counts as unmodified after SetDlgItemText().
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

namespace {
QListWidget* listOf(QWidget* w) { return qobject_cast<QListWidget*>(w); }

// Makes one row the only selected and current one; an index outside the list selects none.
void selectRow(QListWidget* list, int index) {
    if (index < 0 || index >= list->count()) {
        list->clearSelection();
        // Current row and selection are separate in Qt. NoUpdate takes away the current row
        // without touching the selection just cleared.
        list->setCurrentRow(-1, QItemSelectionModel::NoUpdate);
    } else {
        list->setCurrentRow(index, QItemSelectionModel::ClearAndSelect);
        list->scrollToItem(list->item(index));
    }
}
QComboBox* comboOf(QWidget* w) { return qobject_cast<QComboBox*>(w); }
// The always-shown list of a simple combo box.
QListWidget* simpleListOf(QWidget* w) {
    auto* simple = dynamic_cast<SimpleCombo*>(w);
    return simple ? simple->list() : nullptr;
}
} // namespace

void WindowImpl::ListResetContent(int id) {
    Control* c = control(id);
    if (auto* list = c ? listOf(c->widget) : nullptr) {
        // Clearing a list with a selection raises a selection change, which must not reach the
        // program as LBN_SELCHANGE.
        bool was = std::exchange(programmatic_, true);
        list->clear();
        programmatic_ = was;
    }
}

int WindowImpl::ListInsertString(int id, int index, std::string_view ansiText) {
    Control* c = control(id);
    auto* list = c ? listOf(c->widget) : nullptr;
    if (!list) return -1;
    // An index of -1, or one beyond the end, appends. The index actually used is returned.
    if (index < 0 || index > list->count()) index = list->count();
    auto* item = new QListWidgetItem(toQString(ansiText));
    // The original bytes travel with the item for ListGetText() and the sorted search, which do
    // not use the converted text.
    item->setData(Qt::UserRole, QByteArray(ansiText.data(), int(ansiText.size())));
    bool was = std::exchange(programmatic_, true);
    list->insertItem(index, item);
    programmatic_ = was;
    return index;
}

int WindowImpl::ListAddString(int id, std::string_view ansiText) {
    Control* c = control(id);
    auto* list = c ? listOf(c->widget) : nullptr;
    if (!list) return -1;
    int index = list->count();
    // Finds the place by halving, behind any equal items. Adding "b" to "a", "B", "c" looks at
    // "B", moves low to 2, looks at "c" and ends at 2. The list must already be in order, which
    // ListInsertString() with an index of its own does not ensure.
    if (c->style & Sorted) {
        int low = 0, high = list->count();
        while (low < high) {
            int middle = (low + high) / 2;
            if (compareIgnoringCase(itemAnsi(list->item(middle)), ansiText) <= 0) low = middle + 1;
            else high = middle;
        }
        index = low;
    }
    return ListInsertString(id, index, ansiText);
}

void WindowImpl::ListDeleteString(int id, int index) {
    Control* c = control(id);
    auto* list = c ? listOf(c->widget) : nullptr;
    if (!list || index < 0 || index >= list->count()) return;
    bool was = std::exchange(programmatic_, true);
    // takeItem() hands the item to the caller, who has to delete it.
    delete list->takeItem(index);
    programmatic_ = was;
}

int WindowImpl::ListGetCount(int id) const {
    const Control* c = control(id);
    auto* list = c ? listOf(c->widget) : nullptr;
    return list ? list->count() : 0;
}

std::string WindowImpl::ListGetText(int id, int index) const {
    const Control* c = control(id);
    auto* list = c ? listOf(c->widget) : nullptr;
    if (!list || index < 0 || index >= list->count()) return {};
    return itemAnsi(list->item(index));
}

void WindowImpl::ListSetTabStops(int id, std::span<const int> dialogUnits) {
    Control* c = control(id);
    auto* list = c ? listOf(c->widget) : nullptr;
    if (!list) return;
    c->tabStops.clear();
    for (int du : dialogUnits) c->tabStops.push_back(dialogUnitsToPixelsX(du));
    // The delegate holds a pointer to the control's vector, so on later calls refilling that
    // vector is enough and the delegate stays.
    if (!list->itemDelegate() || !dynamic_cast<TabStopDelegate*>(list->itemDelegate()))
        list->setItemDelegate(new TabStopDelegate(&c->tabStops, list));
    list->viewport()->update();
}

int WindowImpl::ListGetCurSel(int id) const {
    const Control* c = control(id);
    auto* list = c ? listOf(c->widget) : nullptr;
    if (!list) return -1;
    // With multiple selection this is the row that has the focus, whether selected or not.
    // Otherwise it is the selected row, or -1 if there is none.
    if (list->selectionMode() == QAbstractItemView::MultiSelection) return list->currentRow();
    auto selected = list->selectedItems();
    return selected.isEmpty() ? -1 : list->row(selected.first());
}

void WindowImpl::ListSetCurSel(int id, int index) {
    Control* c = control(id);
    auto* list = c ? listOf(c->widget) : nullptr;
    if (!list) return;
    bool was = std::exchange(programmatic_, true);
    selectRow(list, index);
    programmatic_ = was;
}

bool WindowImpl::ListGetSel(int id, int index) const {
    const Control* c = control(id);
    auto* list = c ? listOf(c->widget) : nullptr;
    if (!list || index < 0 || index >= list->count()) return false;
    return list->item(index)->isSelected();
}

void WindowImpl::ListSetSel(int id, int index, bool selected) {
    Control* c = control(id);
    auto* list = c ? listOf(c->widget) : nullptr;
    if (!list) return;
    bool was = std::exchange(programmatic_, true);
    // A negative index applies to all items, as it does in Windows.
    if (index < 0) {
        for (int i = 0; i < list->count(); ++i) list->item(i)->setSelected(selected);
    } else if (index < list->count()) {
        list->item(index)->setSelected(selected);
    }
    programmatic_ = was;
}

void WindowImpl::ListSelItemRange(int id, bool select, int first, int last) {
    // The bounds may come in either order. A range that sticks out of the list is cut to it.
    if (first > last) std::swap(first, last);
    for (int i = std::max(0, first); i <= last && i < ListGetCount(id); ++i) ListSetSel(id, i, select);
}

int WindowImpl::ListGetSelCount(int id) const {
    const Control* c = control(id);
    auto* list = c ? listOf(c->widget) : nullptr;
    return list ? int(list->selectedItems().size()) : 0;
}

int WindowImpl::ListGetTopIndex(int id) const {
    const Control* c = control(id);
    auto* list = c ? listOf(c->widget) : nullptr;
    if (!list || list->count() == 0) return 0;
    // The point lies just inside the top left corner, so it hits the first visible row even if
    // that row is partly scrolled away. If no item is there, the result is 0.
    QListWidgetItem* item = list->itemAt(2, 2);
    return item ? list->row(item) : 0;
}

void WindowImpl::ListSetTopIndex(int id, int index) {
    Control* c = control(id);
    auto* list = c ? listOf(c->widget) : nullptr;
    if (!list || index < 0 || index >= list->count()) return;
    list->scrollToItem(list->item(index), QAbstractItemView::PositionAtTop);
}

Rect WindowImpl::ListGetItemRect(int id, int index) const {
    const Control* c = control(id);
    auto* list = c ? listOf(c->widget) : nullptr;
    if (!list || index < 0 || index >= list->count()) return {};
    // The rectangle is relative to the list's viewport, so it changes as the list scrolls.
    QRect r = list->visualItemRect(list->item(index));
    return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

int WindowImpl::ListFindString(int id, std::string_view prefix) const {
    // Compares the stored ANSI texts from the top, so the first match wins, whatever is selected.
    for (int i = 0; i < ListGetCount(id); ++i)
        if (startsWithIgnoringCase(ListGetText(id, i), prefix)) return i;
    return -1;
}

void WindowImpl::ComboResetContent(int id) {
    Control* c = control(id);
    // A simple combo box is a widget of its own kind and not a QComboBox, so the combo functions
    // look for its list first.
    if (auto* list = c ? simpleListOf(c->widget) : nullptr) {
        bool was = std::exchange(programmatic_, true);
        list->clear();
        programmatic_ = was;
        return;
    }
    if (auto* combo = c ? comboOf(c->widget) : nullptr) {
        bool was = std::exchange(programmatic_, true);
        combo->clear();
        programmatic_ = was;
    }
}

int WindowImpl::ComboAddString(int id, std::string_view ansiText) {
    Control* c = control(id);
    if (auto* list = c ? simpleListOf(c->widget) : nullptr) {
        int index = list->count();
        if (c->style & Sorted) {
            // Walks past smaller and equal items, so a text equal to an existing one goes behind
            // it.
            index = 0;
            while (index < list->count() && compareIgnoringCase(itemAnsi(list->item(index)), ansiText) <= 0) ++index;
        }
        auto* item = new QListWidgetItem(toQString(ansiText));
        item->setData(Qt::UserRole, QByteArray(ansiText.data(), int(ansiText.size())));
        bool was = std::exchange(programmatic_, true);
        list->insertItem(index, item);
        programmatic_ = was;
        return index;
    }
    auto* combo = c ? comboOf(c->widget) : nullptr;
    if (!combo) return -1;
    int index = combo->count();
    if (c->style & Sorted) {
        index = 0;
        while (index < combo->count() && compareIgnoringCase(ComboGetText(id, index), ansiText) <= 0) ++index;
    }
    bool was = std::exchange(programmatic_, true);
    // The bytes go in as the item's user data, where ComboGetText() finds them.
    combo->insertItem(index, toQString(ansiText), QByteArray(ansiText.data(), int(ansiText.size())));
    // Qt selects the first item put into an empty combo box that is not editable. This undoes it,
    // so that nothing is chosen until the program or the user chooses.
    if (!combo->isEditable() && combo->count() == 1) combo->setCurrentIndex(-1);
    programmatic_ = was;
    return index;
}

int WindowImpl::ComboGetCount(int id) const {
    const Control* c = control(id);
    if (auto* list = c ? simpleListOf(c->widget) : nullptr) return list->count();
    auto* combo = c ? comboOf(c->widget) : nullptr;
    return combo ? combo->count() : 0;
}

std::string WindowImpl::ComboGetText(int id, int index) const {
    const Control* c = control(id);
    if (auto* list = c ? simpleListOf(c->widget) : nullptr)
        return index >= 0 && index < list->count() ? itemAnsi(list->item(index)) : std::string();
    auto* combo = c ? comboOf(c->widget) : nullptr;
    if (!combo || index < 0 || index >= combo->count()) return {};
    QByteArray bytes = combo->itemData(index).toByteArray();
    return std::string(bytes.constData(), size_t(bytes.size()));
}

int WindowImpl::ComboGetCurSel(int id) const {
    const Control* c = control(id);
    if (auto* list = c ? simpleListOf(c->widget) : nullptr) {
        auto selected = list->selectedItems();
        return selected.isEmpty() ? -1 : list->row(selected.first());
    }
    auto* combo = c ? comboOf(c->widget) : nullptr;
    return combo ? combo->currentIndex() : -1;
}

void WindowImpl::ComboSetCurSel(int id, int index) {
    Control* c = control(id);
    if (auto* list = c ? simpleListOf(c->widget) : nullptr) {
        bool was = std::exchange(programmatic_, true);
        selectRow(list, index);
        programmatic_ = was;
        return;
    }
    auto* combo = c ? comboOf(c->widget) : nullptr;
    if (!combo) return;
    bool was = std::exchange(programmatic_, true);
    // An index outside the list removes the choice instead of being ignored.
    combo->setCurrentIndex(index >= 0 && index < combo->count() ? index : -1);
    programmatic_ = was;
}

int WindowImpl::ComboSelectString(int id, std::string_view prefix) {
    for (int i = 0; i < ComboGetCount(id); ++i)
        if (startsWithIgnoringCase(ComboGetText(id, i), prefix)) {
            // Selects without a CBN_SELCHANGE, because ComboSetCurSel() acts for the program.
            ComboSetCurSel(id, i);
            return i;
        }
    return -1;
}

void WindowImpl::CheckMenuItem(int command, bool checked) {
    auto it = menuActions_.find(command);
    if (it == menuActions_.end()) return;
    // The click handler in buildMain() restores marks from this map, so it has to change together
    // with the action.
    menuChecks_[command] = checked;
    it->second->setChecked(checked);
}

bool WindowImpl::IsMenuItemChecked(int command) const {
    auto it = menuChecks_.find(command);
    return it != menuChecks_.end() && it->second;
}

// Goes through Qt's own click, so the normal command follows and a disabled button does nothing.
// An id without a control is tried as a menu command.
void WindowImpl::ClickButton(int id) {
    Control* c = control(id);
    if (auto* button = c ? qobject_cast<QAbstractButton*>(c->widget) : nullptr) button->click();
    else if (!c && menuActions_.count(id)) menuActions_[id]->trigger();
}

void WindowImpl::TypeText(int id, std::string_view ansiText) {
    Control* c = control(id);
    if (!c) return;
    QString text = toQString(ansiText);
    if (auto* line = singleLine(c->widget)) {
        for (QChar ch : text) {
            // A full field still accepts a character while text is selected, since the character
            // replaces it. Otherwise each character that does not fit gives a beep and is dropped.
            if (line->maxLength() <= int(line->text().size()) && !line->hasSelectedText()) {
                MessageBeep();
                continue;
            }
            line->insert(QString(ch));
        }
    } else if (auto* edit = dynamic_cast<MultiLineEdit*>(c->widget)) {
        edit->insertAsUser(text);
    } else if (auto* combo = comboOf(c->widget); combo && combo->isEditable()) {
        // programmatic_ is left alone here and in the other branches, so the changes count as the
        // user's.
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
    if (list->selectionMode() == QAbstractItemView::MultiSelection) {
        // Toggling acts like a click in a multiple-selection list: a selected item becomes
        // unselected and the others stay as they are.
        list->setCurrentItem(item, QItemSelectionModel::Toggle);
    } else {
        list->setCurrentItem(item, QItemSelectionModel::ClearAndSelect);
    }
    // The selection comes first, so its LBN_SELCHANGE reaches the program before the LBN_DBLCLK,
    // as with a real double click.
    if (doubleClick) emit list->itemDoubleClicked(item);
}

void WindowImpl::ComboSelectAsUser(int id, int index, bool doubleClick) {
    Control* c = control(id);
    if (auto* list = c ? simpleListOf(c->widget) : nullptr) {
        if (index < 0 || index >= list->count()) return;
        QListWidgetItem* item = list->item(index);
        list->setCurrentItem(item, QItemSelectionModel::ClearAndSelect);
        if (doubleClick) emit list->itemDoubleClicked(item);
        return;
    }
    auto* combo = c ? comboOf(c->widget) : nullptr;
    if (!combo || index < 0 || index >= combo->count()) return;
    // Setting the index sends no command by itself. Emitting activated() afterwards does, and by
    // then the handler can read the new choice.
    ComboSetCurSel(id, index);
    emit combo->activated(index);
}

namespace {

int qtKeyOf(int virtualKey) {
    // Function keys are numbered in sequence on both sides, so the distance from F1 carries over:
    // VK_F5 is 4 beyond VK_F1 and gives Qt::Key_F5.
    if (virtualKey >= VK_F1 && virtualKey <= VK_F12) return Qt::Key_F1 + (virtualKey - VK_F1);
    switch (virtualKey) {
    case VK_BACK: return Qt::Key_Backspace;
    case VK_TAB: return Qt::Key_Tab;
    case VK_RETURN: return Qt::Key_Return;
    case VK_ESCAPE: return Qt::Key_Escape;
    case VK_SPACE: return Qt::Key_Space;
    case VK_PRIOR: return Qt::Key_PageUp;
    case VK_NEXT: return Qt::Key_PageDown;
    case VK_END: return Qt::Key_End;
    case VK_HOME: return Qt::Key_Home;
    case VK_LEFT: return Qt::Key_Left;
    case VK_UP: return Qt::Key_Up;
    case VK_RIGHT: return Qt::Key_Right;
    case VK_DOWN: return Qt::Key_Down;
    case VK_INSERT: return Qt::Key_Insert;
    case VK_DELETE: return Qt::Key_Delete;
    default: return virtualKey; // letters and digits share their codes
    }
}

} // namespace

void WindowImpl::PressKey(const KeyPress& key) {
    if (!top_) return;
    Qt::KeyboardModifiers modifiers;
    if (key.shift) modifiers |= Qt::ShiftModifier;
    if (key.control) modifiers |= Qt::ControlModifier;
    if (key.alt) modifiers |= Qt::AltModifier;
    // A key without a character, such as an arrow, carries an empty text, so that an edit does not
    // insert anything for it.
    QString text = key.character ? QString(QChar(char16_t(key.character))) : QString();
    QKeyEvent press(QEvent::KeyPress, qtKeyOf(key.virtualKey), modifiers, text);
    // The key goes where the keyboard would send it, to the widget with the focus, or to the
    // window if none has it. sendEvent() returns after the key has been handled.
    QWidget* target = top_->focusWidget() ? top_->focusWidget() : top_.data();
    QCoreApplication::sendEvent(target, &press);
}

bool WindowImpl::RenderToPng(const std::string& path) {
    if (!top_) return false;
    QWidget* what = top_.data();
    // Renders the window with its children, the overlay included, and does not need it to be on
    // the screen. The result is false if the file cannot be written.
    QPixmap picture = what->grab();
    return picture.save(QString::fromStdString(path), "PNG");
}

} // namespace platform::qt
