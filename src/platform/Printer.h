// Printers: device contexts on a real printer (CUPS) or a PDF file, the printing escapes and the
// device capabilities. A printer's WIN.INI entry reads "device,driver,port": driver "CUPS" prints on
// the CUPS queue named by the device; driver "PDF" writes one PDF file per document into the
// directory named by the port.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Dc.h"
#include "platform/Fonts.h"

namespace platform {

enum DeviceCapIndex : int { HORZRES = 8, VERTRES = 10, LOGPIXELSX = 88, LOGPIXELSY = 90 };
enum PrinterEscape : int { NEWFRAME = 1, ABORTDOC = 2, SETABORTPROC = 9, STARTDOC = 10, ENDDOC = 11 };
constexpr int SP_ERROR = -1;

// Called by the printer while it works on a document; printing goes on while it returns non-zero.
using AbortProc = int (*)(Dc& dc, int code);

// What a printer device context draws on, with the escapes of a document.
class PrinterSurface : public DcSurface {
public:
    virtual int deviceCaps(int index) = 0;
    // Each returns a positive value when done and SP_ERROR otherwise.
    virtual int startDoc(std::string_view title) = 0;
    virtual int newFrame() = 0;
    virtual int abortDoc() = 0;
    virtual int endDoc() = 0;
    virtual std::vector<FontFace> fonts() = 0;
    AbortProc abortProc = nullptr;
};

// A device context on a printer; nothing for an unknown driver, a CUPS queue that does not exist or a
// PDF directory that is not a writable directory.
std::unique_ptr<Dc> CreateDC(std::string_view driver, std::string_view device, std::string_view port);
// The printer's capability (HORZRES, VERTRES, LOGPIXELSX, LOGPIXELSY); 0 for a context that is no printer.
int GetDeviceCaps(Dc& dc, int index);
// NEWFRAME, ABORTDOC, ENDDOC; STARTDOC with the document's title. SP_ERROR for a context that is no
// printer or an escape out of order.
int Escape(Dc& dc, int escape, std::string_view title = {});
int SetAbortProc(Dc& dc, AbortProc proc);
// The faces the printer offers, raster faces with their sizes.
std::vector<FontFace> EnumPrinterFonts(Dc& dc);

// Why the last CreateDC or document of the PDF printer failed, naming the directory and the cause
// (ANSI); empty when nothing failed or the failure has no known cause.
std::string PrinterFailure();
// The file the last ended document of the PDF printer was written to (ANSI); empty for other printers.
std::string LastDocumentFile();

// The printer used when WIN.INI names none: the system's default CUPS queue, else the PDF printer
// writing into the user's documents directory.
std::string DefaultPrinterEntry();
// WIN.INI's "device" entry of section "windows", else DefaultPrinterEntry().
std::string PrinterDeviceEntry();

// Documents printed while recording is on (tests): title, the file written (PDF driver), and the
// primitives of each page.
struct PrintedDocument {
    std::string title;
    std::string file;
    std::vector<std::vector<Primitive>> pages;
    bool ended = false;
    bool aborted = false;
};
void RecordPrintedDocuments(bool on);
const std::vector<PrintedDocument>& PrintedDocuments();
void ForgetPrintedDocuments();

} // namespace platform
