/*
 * Reads help topics from a text file and shows them in a single window. WinHelp is the way in: it
 * reads the file anew for each command but HELP_QUIT, hands the topics to the viewer and then asks
 * for the contents or one topic. The topics must be in place first, because the pages and the
 * titles of their links are built from them. When scripted mode is on, each request is also
 * recorded with its result.
 */
#include "platform/Help.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTextBrowser>
#include <QVBoxLayout>

#include "TestingState.h"
#include "WindowImpl.h"

namespace platform {
namespace {

class HelpViewer : public QDialog {
public:
    HelpViewer() : QDialog(nullptr, Qt::Window) {
        setWindowTitle(QStringLiteral("Lorimak - Hilfe"));
        resize(520, 460);
        auto* layout = new QVBoxLayout(this);
        browser_ = new QTextBrowser(this);
        // Link targets are topic numbers, not documents to load, so the browser must not follow
        // them itself; the anchorClicked handler below turns "#12" into topic 12.
        browser_->setOpenLinks(false);
        layout->addWidget(browser_);
        auto* contents = new QPushButton(QStringLiteral("&Inhalt"), this);
        layout->addWidget(contents);
        connect(contents, &QPushButton::clicked, this, [this] { showContents(); });
        connect(browser_, &QTextBrowser::anchorClicked, this,
                [this](const QUrl& url) { showTopic(url.toString().mid(1).toUInt()); });
    }
    std::map<uint32_t, HelpTopic> topics;

    void showContents() {
        QString html = QStringLiteral("<h2>Inhalt</h2>");
        // The body of topic 0 serves as the introduction above the list, which is why the loop
        // leaves that number out. The map keeps the other topics in ascending order.
        if (auto it = topics.find(0); it != topics.end()) html += bodyHtml(it->second.body);
        html += QStringLiteral("<ul>");
        for (const auto& [context, topic] : topics)
            if (context != 0)
                html += QStringLiteral("<li><a href=\"#%1\">%2</a></li>")
                            .arg(context)
                            .arg(QString::fromStdString(topic.title).toHtmlEscaped());
        html += QStringLiteral("</ul>");
        browser_->setHtml(html);
    }

    void showTopic(uint32_t context) {
        auto it = topics.find(context);
        if (it == topics.end()) {
            browser_->setHtml(QStringLiteral("<p>Zu diesem Thema gibt es keine Hilfe.</p>"));
            return;
        }
        if (context == 0) {
            showContents();
            return;
        }
        browser_->setHtml(QStringLiteral("<h2>%1</h2>").arg(QString::fromStdString(it->second.title).toHtmlEscaped()) +
                          bodyHtml(it->second.body) + QStringLiteral("<p><a href=\"#0\">Inhalt</a></p>"));
    }

private:
    // Joins neighbouring lines with a space into one paragraph, ends it at a blank line and makes
    // an item of each line starting with "- ". The lines "a", "b", a blank one and "- c" give the
    // paragraph "a b" and a list holding "c".
    QString bodyHtml(const std::string& body) {
        QString html;
        bool inList = false;
        QString paragraph;
        auto flush = [&] {
            if (!paragraph.isEmpty()) html += QStringLiteral("<p>") + paragraph + QStringLiteral("</p>");
            paragraph.clear();
        };
        for (const QString& raw : QString::fromStdString(body).split('\n')) {
            // Escaping comes before linking; the other way round would turn the inserted links
            // into visible text.
            QString line = linked(raw.toHtmlEscaped());
            if (raw.startsWith(QStringLiteral("- "))) {
                flush();
                if (!inList) html += QStringLiteral("<ul>");
                inList = true;
                html += QStringLiteral("<li>") + line.mid(2) + QStringLiteral("</li>");
                continue;
            }
            if (inList) html += QStringLiteral("</ul>");
            inList = false;
            if (raw.trimmed().isEmpty()) flush();
            else paragraph += (paragraph.isEmpty() ? QString() : QStringLiteral(" ")) + line;
        }
        // The last paragraph may end without a blank line. It and an open list are never both
        // pending, since an item flushes the paragraph and other lines close the list.
        flush();
        if (inList) html += QStringLiteral("</ul>");
        return html;
    }

    QString linked(QString line) {
        static const QRegularExpression reference(QStringLiteral("\\[\\[(\\d+)\\]\\]"));
        QString out;
        int last = 0;
        for (auto it = reference.globalMatch(line); it.hasNext();) {
            auto match = it.next();
            out += line.mid(last, match.capturedStart() - last);
            uint32_t context = match.captured(1).toUInt();
            auto topic = topics.find(context);
            // A reference to an unknown topic shows its number in place of a title.
            QString title = topic == topics.end() ? match.captured(1) : QString::fromStdString(topic->second.title);
            out += QStringLiteral("<a href=\"#%1\">%2</a>").arg(context).arg(title.toHtmlEscaped());
            last = int(match.capturedEnd());
        }
        return out + line.mid(last);
    }

    QTextBrowser* browser_;
};

// Closing the dialog only hides it, so the next call uses it again. The pointer becomes null if
// the viewer is destroyed.
QPointer<HelpViewer> viewer;

} // namespace

std::optional<std::map<uint32_t, HelpTopic>> ReadHelpFile(const std::string& path) {
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    std::map<uint32_t, HelpTopic> topics;
    // Points into the map. This stays valid while topics are added, because std::map does not move
    // its elements.
    HelpTopic* current = nullptr;
    for (const QByteArray& rawLine : file.readAll().split('\n')) {
        QString line = QString::fromUtf8(rawLine);
        if (line.endsWith('\r')) line.chop(1);
        if (line.startsWith(';')) continue;
        if (line.startsWith('@')) {
            int space = int(line.indexOf(' '));
            bool ok = false;
            // For "@12 Drucken" the space is at 3, so two characters, "12", are read. Without a
            // space the rest of the line is the number and the title is empty. If it is no number,
            // the line counts as body text.
            uint32_t context = line.mid(1, space < 0 ? -1 : space - 1).toUInt(&ok);
            if (ok) {
                current = &topics[context];
                current->title = space < 0 ? std::string() : line.mid(space + 1).trimmed().toStdString();
                // A number that appears again starts its topic over, so the later text replaces
                // the earlier.
                current->body.clear();
                continue;
            }
        }
        if (current) current->body += line.toStdString() + "\n";
    }
    if (topics.empty()) return std::nullopt;
    return topics;
}

int WinHelp(Window* window, const std::string& helpFile, int command, uint32_t data) {
    (void)window;
    int result = 1;
    if (command == HELP_QUIT) {
        if (viewer) viewer->close();
    } else {
        auto topics = ReadHelpFile(helpFile);
        if (!topics) {
            result = 0;
        } else {
            if (!viewer) viewer = new HelpViewer;
            viewer->topics = std::move(*topics);
            // Commands other than HELP_INDEX take data as the topic number.
            if (command == HELP_INDEX) viewer->showContents();
            else viewer->showTopic(data);
            viewer->show();
            viewer->raise();
        }
    }
    auto& state = qt::scripted();
    if (state.on) state.helpRequests.push_back({helpFile, command, data, result});
    return result;
}

} // namespace platform
