// A temporary directory whose WIN.INI names the PDF printer writing into its "out" directory; the
// directory is the current one (month files) while the object lives. Creating the diary's main window
// makes the program directory the current one: enter() comes back.
#pragma once
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "TempDir.h"

class PdfPrinterSetup {
public:
    PdfPrinterSetup() {
        dir_.enter();
        std::filesystem::create_directories(out());
        std::filesystem::create_directories(dir_.path() + "/win");
        ::setenv("LORIMAK_WINDOWS_DIR", (dir_.path() + "/win").c_str(), 1);
        useDevice("PDF-Datei,PDF," + out());
    }
    ~PdfPrinterSetup() { ::unsetenv("LORIMAK_WINDOWS_DIR"); }
    void enter() const { dir_.enter(); }
    void useDevice(const std::string& entry) const {
        std::ofstream(dir_.path() + "/win/WIN.INI") << "[windows]\ndevice=" << entry << "\n";
    }
    std::string path() const { return dir_.path(); }
    std::string out() const { return dir_.path() + "/out"; }

private:
    TempDir dir_;
};
