// The checks of the instrument's answers: for any command code and reply,
// a transfer is taken only whole, every other command only on its short
// acknowledgement; the code's letter, label and timing never fail.
#include "FuzzSupport.h"
#include "link/CommandSet.h"

KAVEN_FUZZ_ENTRY {
    using namespace kaven;
    if (size < 1) {
        return 0;
    }
    // Mostly the real codes, sometimes any other value.
    const int code = data[0] < 200 ? data[0] % 9 : static_cast<std::int8_t>(data[0]) * 1000;
    const QByteArray reply = fuzz::Bytes(data + 1, size - 1);
    const bool accepted = ReplyAccepted(code, reply);
    if (code == kTransfer) {
        KAVEN_FUZZ_CHECK(accepted == (reply.size() >= 1027));
    } else if (code == kStart) {
        KAVEN_FUZZ_CHECK(accepted == (reply == "S" || reply.startsWith("US")));
    } else if (CommandLetter(code) == '\0') {
        KAVEN_FUZZ_CHECK(!accepted);
    } else if (accepted) {
        KAVEN_FUZZ_CHECK(reply.size() >= 1 && reply.size() <= 2);
        KAVEN_FUZZ_CHECK(reply.endsWith(CommandLetter(code)) || reply == "U");
    }
    (void)CommandLabel(code);
    KAVEN_FUZZ_CHECK(ReplyTimeoutMs(code) >= 0);
    KAVEN_FUZZ_CHECK(AwaitedReplyLength(code) >= 0);
    return 0;
}
