// A print job through a real CUPS server: the test starts its own server on a private socket with a
// cups-pdf queue and finds the PDF the queue wrote.
#include <gtest/gtest.h>

#include <pwd.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <thread>

#include "CommandLine.h"
#include "DiaryTestSupport.h"
#include "PdfPrinterSetup.h"
#include "TempDir.h"
#include "core/ProgramState.h"
#include "platform/Printer.h"
#include "printing/PrintJob.h"

extern char** environ;
namespace fs = std::filesystem;

namespace {

constexpr const char* Cupsd = "/usr/sbin/cupsd";
constexpr const char* CupsPdfBackend = "/usr/lib/cups/backend/cups-pdf";
constexpr const char* CupsPdfDriver = "/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd";

pid_t spawn(const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    for (const auto& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
    return pid;
}

int run(const std::vector<std::string>& arguments) {
    pid_t pid = spawn(arguments);
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// cups-pdf writes into the PDF directory of the job's user.
fs::path cupsPdfDirectory() {
    const passwd* user = getpwuid(getuid());
    return fs::path(user ? user->pw_dir : "/root") / "PDF";
}

// The PDF files of the directory with their modification times.
std::map<fs::path, fs::file_time_type> pdfsIn(const fs::path& directory) {
    std::map<fs::path, fs::file_time_type> files;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(directory, error))
        if (entry.path().extension() == ".pdf") files[entry.path()] = entry.last_write_time(error);
    return files;
}

class CupsServer {
public:
    explicit CupsServer(const std::string& root) : root_(root) {
        for (const char* sub : {"spool", "cache", "state", "log"}) fs::create_directories(root_ + "/" + sub);
        // The filters run as the server's user and write their files into the spool directory.
        fs::permissions(fs::path(root_).parent_path(), fs::perms(0755), fs::perm_options::replace);
        fs::permissions(root_ + "/spool", fs::perms(01777), fs::perm_options::replace);
        std::ofstream(root_ + "/cupsd.conf") << "Listen " << socket() << "\nLogLevel warn\nWebInterface No\n"
                                             << "Browsing Off\nDefaultAuthType None\n"
                                             << "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                                             << "<Policy default>\n  <Limit All>\n    Order deny,allow\n"
                                             << "  </Limit>\n</Policy>\n";
        std::ofstream(root_ + "/cups-files.conf")
            << "ServerRoot " << root_ << "\nRequestRoot " << root_ << "/spool\nCacheDir " << root_
            << "/cache\nStateDir " << root_ << "/state\nTempDir " << root_ << "/spool\nErrorLog " << root_
            << "/log/error_log\nAccessLog " << root_ << "/log/access_log\nPageLog " << root_
            << "/log/page_log\nServerBin /usr/lib/cups\nDataDir /usr/share/cups\nUser lp\nGroup lp\n"
            << "SystemGroup root\n";
        pid_ = spawn({Cupsd, "-f", "-c", root_ + "/cupsd.conf", "-s", root_ + "/cups-files.conf"});
        for (int i = 0; i < 100 && pid_ > 0 && !fs::exists(socket()); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ~CupsServer() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    bool running() const { return pid_ > 0 && fs::exists(socket()); }
    std::string socket() const { return root_ + "/cups.sock"; }

private:
    std::string root_;
    pid_t pid_ = -1;
};

TEST(CupsPrinting, JobReachesACupsPdfQueue) {
    for (const char* needed : {Cupsd, CupsPdfBackend, CupsPdfDriver, "/usr/sbin/lpadmin", "/usr/bin/pdftotext"})
        if (!fs::exists(needed))
            GTEST_SKIP() << needed << " is missing: scripts/install-deps installs cups, cups-pdf and poppler-utils";
    if (geteuid() != 0) GTEST_SKIP() << "the cups-pdf backend works only under a server started as root";

    ResetDiaryState();
    SetPrintJobsOnlyLogged(false);
    PdfPrinterSetup setup;
    setup.enter();
    CupsServer server(setup.path() + "/cups");
    ASSERT_TRUE(server.running()) << "cupsd did not start";
    // The server of this process and of lpadmin is the private one.
    ::setenv("CUPS_SERVER", server.socket().c_str(), 1);
    ASSERT_EQ(run({"/usr/sbin/lpadmin", "-p", "LorimakTest", "-v", "cups-pdf:/", "-P", CupsPdfDriver, "-E"}), 0);
    setup.useDevice("LorimakTest,CUPS,LorimakTest");

    fs::path output = cupsPdfDirectory();
    auto before = pdfsIn(output);
    CurrentPrintKind = PrintKind::DailyHoroscope;
    RunPrintJob(&DiaryMainWindow());
    EXPECT_TRUE(platform::testing::ShownMessageBoxes().empty());

    fs::path produced;
    for (int i = 0; i < 300 && produced.empty(); ++i) {
        for (const auto& [file, time] : pdfsIn(output))
            if ((!before.count(file) || before[file] != time) && fs::file_size(file) > 0) produced = file;
        if (produced.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ::unsetenv("CUPS_SERVER");
    ASSERT_FALSE(produced.empty()) << "no PDF from the queue in " << output;
    std::this_thread::sleep_for(std::chrono::milliseconds(500)); // the backend finishes writing
    // The queue turns the document into PostScript and back, so its text comes out as glyphs without
    // their letters: what shows is the title in the name, the one page and the writing on it.
    const std::string text = RunCommand("pdftotext '" + produced.string() + "' -").output;
    EXPECT_NE(produced.filename().string().find("Horoskop"), std::string::npos) << produced;
    EXPECT_GT(text.size(), 200u) << "the page is blank";
    EXPECT_EQ(std::system(("pdfinfo '" + produced.string() + "' | grep -q '^Pages: *1$'").c_str()), 0);
    fs::create_directories(LORIMAK_SHOT_DIR);
    std::system(
        ("pdftoppm -r 60 -png '" + produced.string() + "' '" LORIMAK_SHOT_DIR "/print-cups' >/dev/null 2>&1").c_str());
    if (!HasFailure()) fs::remove(produced);
}

} // namespace
