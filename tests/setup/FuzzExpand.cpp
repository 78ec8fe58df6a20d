// Fuzz target: expandFile on arbitrary file contents and stored names. Checks that it never
// crashes or hangs, never names a file outside the stored file's directory, that its output equals
// the plain reference expansion and a decoding fed one byte at a time, and that a file with a valid
// header is either expanded or reported as damaged.
#include "FuzzPromise.h"
#include "ReferenceDecoder.h"
#include "setup/CompressedFile.h"
#include "setup/FileCopy.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

namespace {

class QuietEvents : public setup::InstallationEvents {
public:
    void showStatus(const std::string&) override {}
    void showProgress(const std::string&) override {}
    bool pumpMessages() override { return true; }
    void showError(const std::string&) override { ++errors; }
    void abortInstallation() override {}
    int errors = 0;
};

std::vector<std::uint8_t> contentOf(int descriptor) {
    std::vector<std::uint8_t> bytes;
    std::uint8_t buffer[4096];
    ::lseek(descriptor, 0, SEEK_SET);
    for (ssize_t n; (n = ::read(descriptor, buffer, sizeof buffer)) > 0;) bytes.insert(bytes.end(), buffer, buffer + n);
    return bytes;
}

using fuzzpromise::check;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The first byte chooses how many of the next bytes end the stored name (before its "#").
    std::size_t nameLength = size > 0 ? data[0] % 6 : 0;
    std::string name;
    for (std::size_t i = 1; i <= nameLength && i < size; ++i) {
        char c = static_cast<char>(data[i]);
        name += (c == '\\' || c == '/' || c == 0) ? '_' : c;
    }
    std::size_t skip = std::min(size, 1 + nameLength);
    std::vector<std::uint8_t> file(data + skip, data + size);
    const std::string stored = name + "#";

    // Closed however the input ends, also when a failed check throws.
    struct Descriptor {
        int fd;
        ~Descriptor() {
            if (fd >= 0) ::close(fd);
        }
    };
    const Descriptor sourceFile{::memfd_create("source", 0)}, targetFile{::memfd_create("target", 0)};
    const int source = sourceFile.fd, target = targetFile.fd;
    if (source < 0 || target < 0) return 0;
    if (!file.empty() && ::write(source, file.data(), file.size()) != ssize_t(file.size())) return 0;
    ::lseek(source, 0, SEEK_SET);

    QuietEvents events;
    setup::CopyContext context{events, [](const std::string&) -> std::optional<std::string> { return {}; }};
    std::string requested;
    bool created = false;
    int error = 0;
    auto result = setup::expandFile(
        context, source, stored,
        [&](const std::string& expandedName) {
            requested = expandedName;
            created = true;
            return target;
        },
        error);

    auto expected = reference::expand(file, true);
    bool headerValid = file.size() >= 2 && (file[1] + (file[0] & 7)) % 32 == (file[0] >> 3);
    check(events.errors == 0, "the expansion itself shows no messages");
    if (result == setup::Expansion::Expanded) {
        check(!requested.empty() && requested.find_first_of("\\/") == std::string::npos, "expanded name is one name");
        check(requested.find_first_not_of('.') != std::string::npos, "expanded name is not a dots-only name");
        check(expected.has_value(), "reference expands it too");
        check(contentOf(target) == expected->bytes, "output equals the reference");
        check(expected->bytes.size() % 8 == (file[0] & 7u), "the length fits the header");

        // The same bits fed one byte at a time decode alike.
        setup::CodeTree tree;
        check(setup::readCodeTree(file.data() + 2, file.size() - 2, tree) == setup::TreeStatus::Complete, "tree");
        std::vector<std::uint8_t> split;
        setup::CodeDecoder decoder(tree, file[0] & 7, [&](const std::uint8_t* p, std::size_t n) {
            split.insert(split.end(), p, p + n);
            return true;
        });
        std::size_t treeEnd = 2 + tree.bytesUsed;
        if (tree.bitPosition != 0) decoder.takeTreeByte(file[treeEnd - 1], tree.bitPosition + 1);
        for (std::size_t i = treeEnd; i < file.size(); ++i) decoder.take(&file[i], 1);
        decoder.finish();
        check(split == expected->bytes, "byte-wise feeding equals the reference");
    } else if (result == setup::Expansion::Damaged) {
        check(headerValid, "only a file with a valid header is damaged");
        check(!expected || !created || expected->bytes.size() % 8 != (file[0] & 7u),
              "a damaged file has no usable name, no whole tree or a length that does not fit");
    } else {
        check(result == setup::Expansion::NotCompressed, "a file is expanded, damaged or left as it is");
        check(!headerValid, "a file with a valid header is not left as it is");
        check(!created, "nothing is created for a file that is copied as it is");
        check(::lseek(source, 0, SEEK_CUR) == 0, "the source is rewound for the plain copy");
    }
    return 0;
}
