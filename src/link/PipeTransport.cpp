/*
 * Connects a program-side Transport and a peer-side Transport through one State that both hold by
 * shared_ptr: bytes the peer writes go into toProgram, and bytes the program writes go into
 * toPeer. Each PipeLine::Open raises the generation and hands out a new ProgramEnd that remembers
 * it. An older ProgramEnd, or any end after SetPresent(false), breaks on its next checked call.
 * The single PeerEnd lives as long as the PipeLine, and PipeFactory keeps lines by serial port
 * number or by host and port and sends opens to them.
 */
#include "PipeTransport.h"

#include <cerrno>
#include <cstring>
#include <utility>

namespace vx {

namespace {

// A byte queue that takes from the front without moving the rest each time.
class ByteQueue {
  public:
    void Put(std::string_view b) { data_.append(b); }
    std::size_t Size() const { return data_.size() - head_; }
    // Copies up to max unread bytes from head_ and moves head_ on. Example: with 10 bytes queued,
    // Take(out, 4) returns 4 and leaves head_ at 4; a following Take(out, 10) returns 6 and
    // empties the queue.
    std::size_t Take(char* out, std::size_t max) {
        const std::size_t n = std::min(max, Size());
        std::memcpy(out, data_.data() + head_, n);
        head_ += n;
        // The consumed prefix is erased only when nothing is left or it passes 64 KiB. Small takes
        // do not shift the remaining bytes each time, and the memory of read bytes stays bounded.
        if (head_ == data_.size() || head_ > 65536) {
            data_.erase(0, head_);
            head_ = 0;
        }
        return n;
    }
    // Returns the unread part as one string and resets the queue, so a second call returns an
    // empty string.
    std::string TakeAll() {
        std::string all = data_.substr(head_);
        Clear();
        return all;
    }
    void Clear() {
        data_.clear();
        head_ = 0;
    }

  private:
    std::string data_;
    std::size_t head_ = 0;
};

}  // namespace

// Shared by the PeerEnd and by every ProgramEnd this line has handed out, so a change made through
// one end is seen by the others at once.
struct PipeLine::State {
    Kind kind;
    std::string device;
    ByteQueue toProgram, toPeer;
    // False while the device is unplugged, which makes opens fail and the current ProgramEnd
    // break.
    bool present = true;
    // True from a successful Open until the current link closes or the device goes away; the
    // peer's writes are dropped while it is false.
    bool programOpen = false;
    bool hungUp = false;           // a TCP peer closed the connection
    // Raised by each Open; a ProgramEnd whose saved number differs has been replaced.
    std::uint64_t generation = 0;  // of the program's current link
    std::uint32_t modem = 0;
    std::uint32_t errors = 0;
    // Empty until the program applies settings or changes one line setting.
    std::optional<LineSettings> settings;
};

namespace {

// The program's end of the line.
class ProgramEnd final : public Transport {
  public:
    // A TCP link starts as Connecting and becomes Open at the first Poll; serial and UDP links are
    // open at once.
    explicit ProgramEnd(std::shared_ptr<PipeLine::State> s)
        : s_(std::move(s)),
          generation_(s_->generation),
          link_(s_->kind == PipeLine::Kind::Tcp ? LinkState::Connecting : LinkState::Open) {}
    ~ProgramEnd() override { Close(); }

    // Const, so it reports Closed for a replaced or unplugged link without recording the break;
    // the next non-const call records it.
    LinkState State() const override { return Current() ? link_ : LinkState::Closed; }
    void Poll() override {
        if (link_ == LinkState::Connecting && Current())
            link_ = LinkState::Open;
    }
    int LastError() const override { return broken_ ? EIO : 0; }

    IoResult Read(char* buffer, std::size_t max) override {
        // A link closed by Close or by a peer hang-up reads 0 with no error (end of data). A link
        // cut off by an unplug or a newer open reads EIO.
        if (!Alive())
            return {0, link_ == LinkState::Closed && !broken_ ? 0 : EIO};
        // Still connecting: no data yet, but not an error.
        if (link_ != LinkState::Open)
            return {0, 0};
        const std::size_t n = s_->toProgram.Take(buffer, max);
        // After a TCP hang-up the program still gets every queued byte; only the read that finds
        // the queue empty closes the link.
        if (n == 0 && s_->hungUp)
            Close();
        return {n, 0};
    }
    IoResult Write(std::string_view bytes) override {
        if (!Alive())
            return {0, EIO};
        // Writes fail with ENOTCONN while connecting or after the peer hung up, and nothing is
        // queued.
        if (link_ != LinkState::Open || s_->hungUp)
            return {0, ENOTCONN};
        s_->toPeer.Put(bytes);
        return {bytes.size(), 0};
    }
    IoResult InCount() override {
        if (!Alive())
            return {0, EIO};
        // Reports 0 while connecting, even if the peer already queued bytes.
        return {link_ == LinkState::Open ? s_->toProgram.Size() : 0, 0};
    }
    bool Purge() override {
        if (!Alive())
            return false;
        s_->toProgram.Clear();
        return true;
    }
    // Only the current link clears programOpen, so closing a replaced ProgramEnd (also from its
    // destructor) cannot mark the newer link closed.
    void Close() override {
        if (Current() && link_ != LinkState::Closed)
            s_->programOpen = false;
        link_ = LinkState::Closed;
    }
    // The generation serves as the handle, so each open of a line gets a different value.
    long Handle() const override { return static_cast<long>(generation_); }

    bool ApplyLine(const LineSettings& settings) override {
        if (!Alive())
            return false;
        s_->settings = settings;
        return true;
    }
    bool SetXonXoff(bool on) override {
        return Change([&](LineSettings& l) { l.XonXoff = on; });
    }
    bool SetDtr(TDTRmode m) override {
        return Change([&](LineSettings& l) { l.DTRMode = m; });
    }
    bool SetRts(TRTSmode m) override {
        return Change([&](LineSettings& l) { l.RTSMode = m; });
    }
    std::optional<std::uint32_t> ModemStatus() override {
        if (!Alive())
            return std::nullopt;
        return s_->modem;
    }
    std::uint32_t TakeErrors() override {
        if (!Alive())
            return 0;
        return std::exchange(s_->errors, 0u);
    }

  private:
    bool Current() const { return s_->generation == generation_ && s_->present && !broken_; }
    // Open and not cut off by an unplugged device.
    bool Alive() {
        if (link_ == LinkState::Closed)
            return false;
        if (s_->generation != generation_ || !s_->present) {
            broken_ = true;
            link_ = LinkState::Closed;
            return false;
        }
        return true;
    }
    // Starts from the stored settings, or from default LineSettings when none were applied, so a
    // single setter still stores a full record.
    template <class F>
    bool Change(F f) {
        if (!Alive())
            return false;
        LineSettings l = s_->settings.value_or(LineSettings{});
        f(l);
        s_->settings = l;
        return true;
    }

    std::shared_ptr<PipeLine::State> s_;
    std::uint64_t generation_;
    LinkState link_;
    bool broken_ = false;
};

// The peer's end: always open while the line exists.
class PeerEnd final : public Transport {
  public:
    explicit PeerEnd(std::shared_ptr<PipeLine::State> s) : s_(std::move(s)) {}
    LinkState State() const override { return LinkState::Open; }
    IoResult Read(char* buffer, std::size_t max) override {
        return {s_->toPeer.Take(buffer, max), 0};
    }
    IoResult Write(std::string_view bytes) override {
        // Bytes are dropped but reported as written while the program has no open link, the device
        // is unplugged or the TCP peer hung up.
        if (s_->programOpen && s_->present && !s_->hungUp)
            s_->toProgram.Put(bytes);
        return {bytes.size(), 0};
    }
    IoResult InCount() override { return {s_->toPeer.Size(), 0}; }
    bool Purge() override {
        s_->toPeer.Clear();
        return true;
    }
    // Only a TCP line hangs up; closing the peer of a serial or UDP line has no effect.
    void Close() override {
        if (s_->kind == PipeLine::Kind::Tcp)
            s_->hungUp = true;
    }

  private:
    std::shared_ptr<PipeLine::State> s_;
};

}  // namespace

// The peer end is made here once and shares the state, so Peer() returns the same object for the
// whole life of the line.
PipeLine::PipeLine(Kind kind, std::string device) : state_(std::make_shared<State>()) {
    state_->kind = kind;
    state_->device = std::move(device);
    peer_ = std::make_unique<PeerEnd>(state_);
}

PipeLine::~PipeLine() = default;

OpenResult PipeLine::Open() {
    OpenResult r;
    if (!state_->present) {
        // An unplugged TCP endpoint refuses the connection; an unplugged serial or UDP device does
        // not exist.
        r.Error = state_->kind == Kind::Tcp ? ECONNREFUSED : ENOENT;
        r.Message = state_->device + ": " + std::strerror(r.Error);
        return r;
    }
    // A serial line can be held by only one link at a time. TCP and UDP opens instead replace the
    // older link.
    if (state_->programOpen && state_->kind == Kind::Serial) {
        r.Error = EBUSY;
        r.Message = state_->device + ": " + std::strerror(r.Error);
        return r;
    }
    // A new link; an older one of this line stops working.
    ++state_->generation;
    state_->programOpen = true;
    state_->hungUp = false;
    // Bytes the peer sent to an earlier link are not delivered to the new one.
    state_->toProgram.Clear();
    // On a serial line the bytes the earlier program wrote stay for the peer to read. TCP and UDP
    // drop them as part of the old connection.
    if (state_->kind != Kind::Serial)
        state_->toPeer.Clear();
    r.Link = std::make_unique<ProgramEnd>(state_);
    return r;
}

Transport& PipeLine::Peer() {
    return *peer_;
}

std::string PipeLine::TakeWritten() {
    return state_->toPeer.TakeAll();
}

void PipeLine::Send(std::string_view bytes) {
    // Goes through PeerEnd::Write, so the bytes are dropped under the same conditions.
    peer_->Write(bytes);
}

void PipeLine::SetPresent(bool present) {
    state_->present = present;
    // Clearing programOpen here lets the first Open after the device returns succeed instead of
    // failing with EBUSY, and it drops the peer's writes meanwhile.
    if (!present)
        state_->programOpen = false;
}

void PipeLine::SetModemStatus(std::uint32_t bits) {
    state_->modem = bits;
}

void PipeLine::InjectErrors(std::uint32_t mask) {
    // Masks add up with OR until the program's TakeErrors returns them and resets the count to
    // zero.
    state_->errors |= mask;
}

std::optional<LineSettings> PipeLine::Settings() const {
    return state_->settings;
}

bool PipeLine::ProgramOpen() const {
    return state_->programOpen;
}

const std::string& PipeLine::Device() const {
    return state_->device;
}

PipeLine::Kind PipeLine::LineKind() const {
    return state_->kind;
}

std::shared_ptr<PipeLine> PipeFactory::AddSerial(unsigned port, std::string device) {
    // Example: port 3 with no device name gets "pipe:Com3". Adding the same port again replaces
    // the line in the map, but holders of the old shared_ptr keep it alive.
    if (device.empty())
        device = "pipe:Com" + std::to_string(port);
    auto line = std::make_shared<PipeLine>(PipeLine::Kind::Serial, std::move(device));
    serial_[port] = line;
    return line;
}

std::shared_ptr<PipeLine> PipeFactory::AddTcp(const std::string& host, int port) {
    auto line = std::make_shared<PipeLine>(PipeLine::Kind::Tcp,
                                           "pipe:tcp:" + host + ":" + std::to_string(port));
    // A second AddTcp for the same host and port replaces the earlier line for later ConnectTcp
    // calls.
    tcp_[{host, port}] = line;
    return line;
}

std::shared_ptr<PipeLine> PipeFactory::AddUdp(const std::string& host, int port) {
    auto line = std::make_shared<PipeLine>(PipeLine::Kind::Udp,
                                           "pipe:udp:" + host + ":" + std::to_string(port));
    udp_[{host, port}] = line;
    return line;
}

OpenResult PipeFactory::OpenSerial(unsigned port) {
    // Unknown ports fail with ENOENT instead of opening anything.
    if (const auto it = serial_.find(port); it != serial_.end())
        return it->second->Open();
    OpenResult r;
    r.Error = ENOENT;
    r.Message = "Com" + std::to_string(port) + ": no such serial port";
    return r;
}

OpenResult PipeFactory::ConnectTcp(const std::string& host, int port) {
    if (const auto it = tcp_.find({host, port}); it != tcp_.end())
        return it->second->Open();
    OpenResult r;
    r.Error = EHOSTUNREACH;
    // An unknown endpoint is reported as a name that could not be resolved, with EHOSTUNREACH.
    r.NameResolved = false;
    r.Message = "cannot resolve " + host + ":" + std::to_string(port) + ": no pipe there";
    return r;
}

OpenResult PipeFactory::OpenUdp(const std::string& host, int port) {
    if (const auto it = udp_.find({host, port}); it != udp_.end())
        return it->second->Open();
    OpenResult r;
    r.Error = EHOSTUNREACH;
    r.NameResolved = false;
    r.Message = "cannot resolve " + host + ":" + std::to_string(port) + ": no pipe there";
    return r;
}

// Only serial lines are listed, in port-number order; TCP and UDP lines never appear. The result
// is nullopt when SetListable(false) was called.
std::optional<std::vector<PortEntry>> PipeFactory::ListPorts() {
    if (!listable_)
        return std::nullopt;
    std::vector<PortEntry> out;
    for (const auto& [port, line] : serial_)
        out.push_back({static_cast<int>(port), line->Device()});
    return out;
}

}  // namespace vx
