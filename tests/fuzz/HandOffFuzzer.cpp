// The hand-off message a second start of Tabvane5 sends the running one:
// any bytes from the socket, fed to the reader in pieces of the size the
// first byte gives (the socket hands them over as they come). The reader's
// answer must not depend on the pieces: the same bytes fed whole read the
// same. A complete message keeps within the caps, and its fields written
// again read back the same.

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "app/HandOffMessage.h"

namespace {

bool sameReading(const handoff::Reader& a, const handoff::Reader& b) {
    return a.state() == b.state() && a.token() == b.token() && a.names() == b.names() &&
           a.refusal() == b.refusal() && a.taking() == b.taking();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const std::size_t piece = data[0] == 0 ? 1 : data[0];
    const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);

    handoff::Reader inPieces;
    for (std::size_t at = 0; at < bytes.size(); at += piece) inPieces.feed(bytes.substr(at, piece));
    handoff::Reader whole;
    whole.feed(bytes);
    if (!sameReading(inPieces, whole)) std::abort();

    if (whole.state() == handoff::Reader::State::Refused && whole.refusal().empty()) std::abort();
    if (whole.state() != handoff::Reader::State::Complete) return 0;
    if (whole.token().size() > handoff::kMaxTokenBytes || whole.names().size() > handoff::kMaxNames)
        std::abort();
    for (const std::string& name : whole.names())
        if (name.size() >= handoff::kMaxNameBytes || name.find('\0') != std::string::npos)
            std::abort();
    (void)handoff::validActivationToken(whole.token());

    handoff::Reader again;
    if (again.feed(handoff::encode(whole.token(), whole.names(), whole.taking())) !=
            handoff::Reader::State::Complete ||
        again.token() != whole.token() || again.names() != whole.names() ||
        again.taking() != whole.taking())
        std::abort();
    return 0;
}
