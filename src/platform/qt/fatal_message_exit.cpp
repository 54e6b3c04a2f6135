#include "platform/qt/fatal_message_exit.h"

#include <QMessageLogContext>
#include <QString>
#include <QtGlobal>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string_view>
#include <vector>

#include "app/running_flag_at_exit.h"

namespace ravelmoor::qt {
namespace {

struct HeldMessage {
    QtMsgType type;
    std::string category;
    std::string text;
};

// A message handler reaches nothing but globals; Qt may call it from any
// of its threads.
std::mutex heldMutex;
bool holding = false;
std::string startingPlatform;
std::vector<HeldMessage> held;
QtMessageHandler previousHandler = nullptr;

[[noreturn]] void EndWithOneLine(const QString& fatal) {
    std::string line;
    {
        const std::lock_guard lock(heldMutex);
        const std::string message = fatal.toStdString();
        if (holding) {
            line = "Qt could not start its " + startingPlatform +
                   " platform: " + (held.empty() ? message : held.front().text);
        } else {
            line = "Qt stopped the program: " + message;
        }
    }
    std::fprintf(stderr, "ravelmoor: %s\n", FatalLine(line).c_str());
    // Written now, while nothing has ended yet: no exit handler runs after
    // _Exit, and exit() would run the toolkit's own on an object half made.
    ClearArmedRunningFlag();
    std::fflush(nullptr);
    std::_Exit(1);
}

void OnQtMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type == QtFatalMsg) EndWithOneLine(message);
    {
        const std::lock_guard lock(heldMutex);
        if (holding) {
            held.push_back({type, context.category ? context.category : "", message.toStdString()});
            return;
        }
    }
    previousHandler(type, context, message);
}

}  // namespace

void EndQtFatalsCleanly() {
    if (previousHandler) return;
    previousHandler = qInstallMessageHandler(OnQtMessage);
}

QtStartMessages::QtStartMessages(std::string platform) {
    const std::lock_guard lock(heldMutex);
    holding = true;
    startingPlatform = std::move(platform);
    held.clear();
}

QtStartMessages::~QtStartMessages() {
    std::vector<HeldMessage> shown;
    {
        const std::lock_guard lock(heldMutex);
        holding = false;
        shown.swap(held);
    }
    if (!previousHandler) return;
    for (const HeldMessage& message : shown) {
        const QMessageLogContext context(nullptr, 0, nullptr, message.category.c_str());
        previousHandler(message.type, context, QString::fromStdString(message.text));
    }
}

std::string FatalLine(std::string_view message, std::size_t most) {
    std::string_view line = message.substr(0, message.find('\n'));
    if (line.size() <= most) return std::string(line);
    std::size_t cut = most;
    // Back to the first byte of a character: continuation bytes are 10xxxxxx.
    while (cut > 0 && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80) --cut;
    return std::string(line.substr(0, cut)) + "...";
}

}  // namespace ravelmoor::qt
