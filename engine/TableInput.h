#pragma once
// What a table file, document or template is read from. The readers open a
// file more than once (a test, then the passes), which a pipe cannot give: a
// FIFO, or a pipe given as /dev/fd/N (the shell's <(...)), is read once into
// the private temporary folder and read from there. Devices, sockets and
// folders are refused before anything opens them, since opening a FIFO
// waits for its writer and reading /dev/zero never ends. ZTC and the
// windowed program's open both go through here.

#include <cstdint>
#include <string>

enum class InputKind {
    Missing,  // nothing by that name, or a name that cannot be looked up
    Regular,  // a file
    Pipe,     // a FIFO, or a pipe named through /dev/fd
    Folder,
    Device,  // a character or block device
    Socket,
    Unreadable,  // a file or pipe the user may not read
};

// The kind of what path names, following symbolic links. Never opens it.
InputKind inputKind(const std::string& path);

// Why what path names cannot be read, as the end of a sentence ("it is a
// folder", "there is no such file", ...); "" for a file or pipe that can be.
std::string inputRefusal(const std::string& path);
// The same for a reader that needs a file it can read again whenever it
// likes (a picture): a pipe is refused too.
std::string fileRefusal(const std::string& path);

// A copy of a pipe, removed with the object. Its file has the pipe's own
// leaf name, in a folder of its own inside the private temporary folder.
class PipeCopy {
public:
    // What the copy holds: every byte, or a TAB file's bytes up to where
    // any reading of them stops (a page's limit passed without a form feed),
    // so that an endless or huge unbroken pipe costs what one page costs, or
    // a template's bytes, which no template has more of than
    // kMaxTemplateBytes: a pipe that gives more is refused (tooLarge) once
    // that much is read.
    enum class Bytes { All, TabPages, Template };
    static constexpr std::uint64_t kMaxTemplateBytes = 1 << 20;

    PipeCopy() = default;
    ~PipeCopy();
    PipeCopy(const PipeCopy&) = delete;
    PipeCopy& operator=(const PipeCopy&) = delete;

    // Reads the pipe at `from` into the copy. A pipe with no writer yet is
    // waited for; the host pumps its messages all the while and may cancel.
    // False with error() (the user's path and the system's reason) when it
    // cannot be read or kept, or with cancelled() when the user stopped it.
    bool take(const std::string& from, Bytes bytes = Bytes::All);
    const std::string& path() const { return m_path; }
    const std::string& error() const { return m_error; }
    // The system's reason alone, and whether reading the pipe (not keeping
    // its copy) failed.
    const std::string& reason() const { return m_reason; }
    bool failedReading() const { return m_failedReading; }
    bool cancelled() const { return m_cancelled; }
    // A template pipe that went on past kMaxTemplateBytes.
    bool tooLarge() const { return m_tooLarge; }
    // What is said of such a pipe, after its name and " is ".
    static std::string tooLargeText();

private:
    // How a copy's loop ended: err 0 at the pipe's end (or the page limit,
    // or a cancel), else the errno of reading the pipe or of writing the copy.
    struct CopyEnd {
        int err = 0;
        bool reading = true;
    };

    void remove();
    bool fail(bool reading, const std::string& from, int err);
    // The copy's own folder and path, named after the pipe's leaf.
    bool makeFolder(const std::string& from);
    // Copies blocks from in to out while the host is served.
    CopyEnd copyBlocks(int in, int out, const std::string& from, Bytes bytes);

    std::string m_folder;
    std::string m_path;
    std::string m_error;
    std::string m_reason;
    bool m_failedReading = false;
    bool m_cancelled = false;
    bool m_tooLarge = false;
};

// The file a reader takes in place of the one the user named: the file
// itself, or a copy of a pipe; refused for anything else, with the reason.
class InputSource {
public:
    enum class Result { Ready, Refused, Cancelled };

    Result open(const std::string& path, PipeCopy::Bytes bytes = PipeCopy::Bytes::All);
    // What to read: the path itself or the pipe's copy.
    const std::string& readFrom() const { return m_readFrom; }
    // Refused: why, as the end of a sentence.
    const std::string& reason() const { return m_reason; }

private:
    PipeCopy m_copy;
    std::string m_readFrom;
    std::string m_reason;
};
