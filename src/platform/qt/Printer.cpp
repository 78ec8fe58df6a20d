// Printer device contexts on Qt's print support: a CUPS queue or a PDF file per document.
#include "platform/Printer.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QStandardPaths>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "Bridge.h"
#include "Surfaces.h"
#include "platform/Profile.h"

namespace platform {
namespace {

// Renders drawing primitives onto the pages of a QPrinter, reached through a Dc that carries a
// printer surface. CreateDC chooses between PDF and CUPS by the driver name; Escape then runs the
// document: STARTDOC, drawing with a NEWFRAME after each page, and ENDDOC or ABORTDOC. The painter
// starts only when a page is first needed, so a document without pages produces no output. The
// last failure text, the last finished file and the recorded documents are kept for the whole
// process and are read through the functions at the end.
bool recordingDocuments = false;
std::string printerFailure;
std::string lastDocumentFile;

// The cause of a failed file operation in the directory, as the user is told it.
std::string causeOf(int error) {
    switch (error) {
    case ENOENT:
        return "ist nicht vorhanden";
    case ENOTDIR:
        return "ist kein Verzeichnis";
    case EACCES:
    case EPERM:
        return "darf nicht beschrieben werden (keine Schreibberechtigung)";
    case EROFS:
        return "liegt auf einem schreibgeschützten Datenträger";
    case ENOSPC:
    case EDQUOT:
        return "hat keinen freien Platz mehr";
    default:
        return std::string("kann nicht beschrieben werden (") + std::strerror(error) + ")";
    }
}

// The cause completes the sentence: ENOENT for /tmp/x gives 'Das Verzeichnis für PDF-Dateien
// "/tmp/x" ist nicht vorhanden.' Both values go into one arg() call, so a "%2" inside a directory
// name is not taken for a placeholder.
void setFailure(const QString& directory, const std::string& cause) {
    printerFailure = qt::fromQString(
        QString::fromUtf8("Das Verzeichnis für PDF-Dateien \"%1\" %2.").arg(directory, QString::fromUtf8(cause)));
}
std::vector<PrintedDocument>& printedDocuments() {
    static std::vector<PrintedDocument> documents;
    return documents;
}

// The sizes are compared first, as std::equal would otherwise read past a shorter b. The casts
// matter because std::tolower is undefined for negative char values.
bool sameText(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// The resolution of the PDF printer: that of a common laser printer.
constexpr int PdfResolution = 300;

// A document file name from the title and the time, in `directory`; the name is taken by creating
// the file, so no earlier document is ever overwritten.
QString reserveDocumentFile(const QString& directory, std::string_view title) {
    QString base = qt::toQString(title).trimmed();
    for (QChar& c : base)
        if (c == '/' || c.unicode() < 32) c = '-';
    // A leading dot would make the file hidden, so ".plan" becomes "Dokument.plan"; an empty title
    // becomes plain "Dokument".
    if (base.isEmpty() || base.startsWith('.')) base.prepend("Dokument");
    base += ' ' + QDateTime::currentDateTime().toString("yyyy-MM-dd HH.mm.ss");
    // The time in the name only resolves seconds: a second document with the same title in the
    // same second gets " (2)" appended.
    for (int n = 1; n < 1000; ++n) {
        QString name = directory + '/' + base + (n == 1 ? QString() : QString(" (%1)").arg(n)) + ".pdf";
        // O_EXCL makes the existence check and the creation one step, so two programs cannot both
        // take the name. The empty file stays behind as the reservation, and the printer writes
        // into it later.
        int fd = ::open(QFile::encodeName(name).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd >= 0) {
            ::close(fd);
            return name;
        }
        // Only a taken name is worth another number; other errors would come back for each of
        // them.
        if (errno != EEXIST) {
            // A directory that exists but cannot create a file in it (/proc) does not take documents.
            setFailure(directory, causeOf(errno == ENOENT ? EACCES : errno));
            return {};
        }
    }
    setFailure(directory, causeOf(EEXIST));
    return {};
}

// Three things hold the state: inDocument_ is true from startDoc() to finish(), an active painter_
// means that the document has a page, and pageEnded_ means that the next output must open a new
// one.
class QtPrinterSurface : public PrinterSurface {
public:
    // A null pdfDirectory stands for a real print queue; startDoc() reserves a file only when it
    // is not null.
    QtPrinterSurface(std::unique_ptr<QPrinter> printer, QString pdfDirectory)
        : printer_(std::move(printer)), pdfDirectory_(std::move(pdfDirectory)) {
        // Full page puts the origin at the paper's edge instead of the printable margin, which
        // matches size_ being taken from the full sheet: roughly 2480 by 3508 pixels for A4 at 300
        // dpi.
        printer_->setFullPage(true);
        QRect page = printer_->pageLayout().fullRectPixels(printer_->resolution());
        size_ = page.size();
    }
    // A document still open here is discarded, together with its PDF file.
    ~QtPrinterSurface() override {
        if (inDocument_) abortDoc();
    }

    void draw(const Primitive& p) override {
        if (!inDocument_) return;
        if (!beginPage()) return;
        inner_->draw(p);
        if (recordingDocuments && !printedDocuments().empty()) printedDocuments().back().pages.back().push_back(p);
    }
    // Measuring works outside a document too and never starts a page; see measuring().
    TextMetrics metrics(const FontSpec& font) override { return measuring().metrics(font); }
    Size extent(const FontSpec& font, std::string_view text) override { return measuring().extent(font, text); }
    Size deviceSize() override { return {size_.width(), size_.height()}; }

    int deviceCaps(int index) override {
        switch (index) {
        case HORZRES:
            return size_.width();
        case VERTRES:
            return size_.height();
        case LOGPIXELSX:
        case LOGPIXELSY:
            return printer_->resolution();
        default:
            return 0;
        }
    }

    // One document at a time: a second STARTDOC is refused until the first has ended. No page is
    // begun here. For a queue file_ stays empty, and abortDoc() and endDoc() take that as having
    // no file to remove.
    int startDoc(std::string_view title) override {
        if (inDocument_) return SP_ERROR;
        if (!pdfDirectory_.isNull()) {
            file_ = reserveDocumentFile(pdfDirectory_, title);
            if (file_.isEmpty()) return SP_ERROR;
            printer_->setOutputFileName(file_);
        }
        printer_->setDocName(qt::toQString(title));
        inDocument_ = true;
        pageEnded_ = false;
        if (recordingDocuments)
            printedDocuments().push_back({std::string(title), file_.toStdString(), {}, false, false});
        return 1;
    }

    // Only marks the page as finished; the printer advances when something follows. Draw,
    // NEWFRAME, draw, NEWFRAME, ENDDOC thus gives two pages and no blank third. The call to
    // beginPage() makes a NEWFRAME without any drawing count as a blank page.
    int newFrame() override {
        if (!inDocument_) return SP_ERROR;
        if (!beginPage()) return SP_ERROR;
        pageEnded_ = true;
        return 1;
    }

    int abortDoc() override {
        if (!inDocument_) return SP_ERROR;
        if (painter_.isActive()) {
            printer_->abort();
            painter_.end();
        }
        // This has to come before finish(), which clears file_.
        if (!file_.isEmpty()) QFile::remove(file_);
        finish();
        if (recordingDocuments && !printedDocuments().empty()) printedDocuments().back().aborted = true;
        return 1;
    }

    int endDoc() override {
        if (!inDocument_) return SP_ERROR;
        // Taken before the painter ends and finish() clears file_. It is empty for a queue and for
        // a document without a page.
        lastDocumentFile = painter_.isActive() ? qt::fromQString(file_) : std::string();
        bool ok = true;
        if (painter_.isActive()) ok = painter_.end();
        // A document without a page leaves no file and no job behind.
        else if (!file_.isEmpty()) QFile::remove(file_);
        finish();
        if (recordingDocuments && !printedDocuments().empty()) printedDocuments().back().ended = true;
        if (!ok) setFailure(pdfDirectory_, causeOf(EIO));
        return ok ? 1 : SP_ERROR;
    }

    std::vector<FontFace> fonts() override { return EnumerateFonts(); }

private:
    // Starts the document's first page, or the next one after a NEWFRAME, when something is put on it.
    bool beginPage() {
        if (!painter_.isActive()) {
            if (!painter_.begin(printer_.get())) return false;
            // Bound to the running painter, so it lives only as long as the document; finish()
            // drops it.
            inner_ = std::make_unique<qt::PainterSurface>(&painter_, size_);
            addRecordedPage();
        } else if (pageEnded_) {
            if (!printer_->newPage()) return false;
            addRecordedPage();
        }
        pageEnded_ = false;
        return true;
    }
    void addRecordedPage() {
        if (recordingDocuments && !printedDocuments().empty()) printedDocuments().back().pages.emplace_back();
    }
    // Leaves pageEnded_ alone, as startDoc() resets it. Without inner_, measuring goes back to the
    // surface that has no painter.
    void finish() {
        inDocument_ = false;
        inner_.reset();
        file_.clear();
    }
    // Uses the live page surface if there is one, otherwise one of the same size without a
    // painter, made once and kept.
    qt::PainterSurface& measuring() {
        if (inner_) return *inner_;
        if (!measure_) measure_ = std::make_unique<qt::PainterSurface>(nullptr, size_);
        return *measure_;
    }

    std::unique_ptr<QPrinter> printer_;
    QString pdfDirectory_;
    QString file_;
    QSize size_;
    // Declared after printer_ so that it is destroyed before the device it paints on.
    QPainter painter_;
    std::unique_ptr<qt::PainterSurface> inner_;
    std::unique_ptr<qt::PainterSurface> measure_;
    bool inDocument_ = false;
    bool pageEnded_ = false;
};

// Null for a Dc on another kind of surface; the callers answer that with 0, SP_ERROR or an empty
// list.
PrinterSurface* printerOf(Dc& dc) { return dynamic_cast<PrinterSurface*>(dc.surface()); }

} // namespace

// The PDF driver takes its directory from port and ignores device; CUPS takes the queue name from
// device and ignores port. Returns null on failure. The texts of the previous attempt are cleared
// first, so PrinterFailure() never reports an older cause.
std::unique_ptr<Dc> CreateDC(std::string_view driver, std::string_view device, std::string_view port) {
    std::unique_ptr<QPrinter> printer;
    QString pdfDirectory;
    printerFailure.clear();
    lastDocumentFile.clear();
    if (sameText(driver, "PDF")) {
        pdfDirectory = qt::toQString(port);
        QFileInfo directory(pdfDirectory);
        if (pdfDirectory.isEmpty()) {
            printerFailure = "Der PDF-Drucker nennt kein Verzeichnis.";
            return nullptr;
        }
        if (!directory.exists()) {
            setFailure(pdfDirectory, causeOf(ENOENT));
            return nullptr;
        }
        if (!directory.isDir()) {
            setFailure(pdfDirectory, causeOf(ENOTDIR));
            return nullptr;
        }
        // Creating a file in a directory needs both write and search permission on it.
        if (::access(QFile::encodeName(pdfDirectory).constData(), W_OK | X_OK) != 0) {
            setFailure(pdfDirectory, causeOf(errno));
            return nullptr;
        }
        // Made absolute so that a later change of the working directory does not redirect the
        // documents.
        pdfDirectory = directory.absoluteFilePath();
        printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setResolution(PdfResolution);
        printer->setPageSize(QPageSize(QPageSize::A4));
    } else if (sameText(driver, "CUPS")) {
        QPrinterInfo info = QPrinterInfo::printerInfo(qt::toQString(device));
        if (info.isNull()) return nullptr;
        printer = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
        if (!printer->isValid()) return nullptr;
        printer->setOutputFormat(QPrinter::NativeFormat);
    } else {
        return nullptr;
    }
    auto surface = std::make_unique<QtPrinterSurface>(std::move(printer), pdfDirectory);
    // Read before the surface moves into the Dc. 12 points are a sixth of an inch, so 300 dpi give
    // a font height of 50.
    int resolution = surface->deviceCaps(LOGPIXELSY);
    auto dc = std::make_unique<Dc>(std::move(surface));
    // The printer's own font: 12 points of a fixed-pitch face, as printers offer it.
    dc->SelectFont(FontSpec{"Courier", resolution / 6, 0, 400, false, false});
    return dc;
}

int GetDeviceCaps(Dc& dc, int index) {
    auto* printer = printerOf(dc);
    return printer ? printer->deviceCaps(index) : 0;
}

int Escape(Dc& dc, int escape, std::string_view title) {
    auto* printer = printerOf(dc);
    if (!printer) return SP_ERROR;
    switch (escape) {
    case STARTDOC:
        return printer->startDoc(title);
    case NEWFRAME: {
        // An abort procedure that returns 0 turns the result into SP_ERROR, but the document stays
        // open until ABORTDOC, ENDDOC or the end of the surface.
        int result = printer->newFrame();
        // The printer lets the program go on working while it takes the page.
        if (result > 0 && printer->abortProc && printer->abortProc(dc, 0) == 0) return SP_ERROR;
        return result;
    }
    case ABORTDOC:
        return printer->abortDoc();
    case ENDDOC:
        return printer->endDoc();
    default:
        return SP_ERROR;
    }
}

int SetAbortProc(Dc& dc, AbortProc proc) {
    auto* printer = printerOf(dc);
    if (!printer) return SP_ERROR;
    printer->abortProc = proc;
    return 1;
}

std::vector<FontFace> EnumPrinterFonts(Dc& dc) {
    auto* printer = printerOf(dc);
    return printer ? printer->fonts() : std::vector<FontFace>{};
}

// The entry reads "name,driver,port", so a queue "Laser" gives "Laser,CUPS,Laser". A queue name
// with a comma would shift the fields; it is passed over in favour of the PDF entry, whose port is
// the documents directory.
std::string DefaultPrinterEntry() {
    QString queue = QPrinterInfo::defaultPrinterName();
    if (!queue.isEmpty() && !queue.contains(',')) {
        std::string name = qt::fromQString(queue);
        return name + ",CUPS," + name;
    }
    QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // CreateDC refuses a directory that does not exist, so it is created beforehand.
    QDir().mkpath(documents);
    return "PDF-Datei,PDF," + qt::fromQString(documents);
}

std::string PrinterDeviceEntry() {
    std::string entry = GetProfileString("windows", "device", "");
    return entry.empty() ? DefaultPrinterEntry() : entry;
}

std::string PrinterFailure() { return printerFailure; }
std::string LastDocumentFile() { return lastDocumentFile; }

// Switch this between documents: startDoc() and beginPage() add the entries that draw() appends
// to.
void RecordPrintedDocuments(bool on) { recordingDocuments = on; }
const std::vector<PrintedDocument>& PrintedDocuments() { return printedDocuments(); }
void ForgetPrintedDocuments() { printedDocuments().clear(); }

} // namespace platform
