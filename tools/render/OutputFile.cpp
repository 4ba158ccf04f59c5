/*
 * Checks a render's output target, writes the render into a hidden temporary file beside it, and
 * on commit checks the result, syncs it and renames it over the target. The Stream writes through
 * the descriptor opened by open() and records its first failure in the owner's `writeError` by
 * reference, so the order is open(), createStream(), then destroying the writer, then commit().
 * The name of the temporary file is also kept in a global buffer, so a signal handler can remove
 * it. That handler and the destructor are the two places that delete the temporary file when no
 * commit happened.
 */
#include "OutputFile.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kestralune::render
{
namespace
{
// The temporary file of the render under way, removed by the handler of a signal that stops
// the tool (Ctrl+C, a terminal closing, a kill).
char pendingTemporary[PATH_MAX + 1];
// Set only once mkstemp has written the real name into the buffer, so the handler never unlinks
// the bare pattern.
volatile std::sig_atomic_t hasPendingTemporary = 0;

// After unlinking, it restores the default action and raises the signal again, so the tool ends
// with the same signal status it would have had without the handler.
extern "C" void removeTemporaryAndStop(int signal)
{
    if (hasPendingTemporary) ::unlink(pendingTemporary);
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

void handleSignals()
{
    // When a signal was already ignored, for example under nohup, it is set back to ignored
    // instead of being caught.
    for (int s : {SIGINT, SIGTERM, SIGHUP, SIGQUIT})
        if (::signal(s, removeTemporaryAndStop) == SIG_IGN) ::signal(s, SIG_IGN); // as the caller chose
    // A file-size limit then makes a write fail (EFBIG), which is reported and cleaned up, instead
    // of stopping the tool.
    ::signal(SIGXFSZ, SIG_IGN);
}

juce::String systemError(int error)
{
    return juce::String::fromUTF8(std::strerror(error));
}

juce::String kindOf(mode_t mode)
{
    if (S_ISDIR(mode)) return "a directory";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a regular file";
}
} // namespace

// Writes straight to the descriptor and keeps the first failure; every later write then fails.
class OutputFile::Stream : public juce::OutputStream
{
  public:
    // `error` refers to the owner's `writeError`, so the OutputFile must outlive every Stream it
    // creates.
    Stream(int descriptor, juce::String& firstError) : fd(descriptor), error(firstError) {}

    // Nothing to flush: each write() goes straight to the descriptor with no buffering here.
    void flush() override {}
    juce::int64 getPosition() override { return position; }

    bool setPosition(juce::int64 newPosition) override
    {
        if (error.isNotEmpty()) return false;
        if (::lseek(fd, (off_t)newPosition, SEEK_SET) < 0) return failed(errno);
        position = newPosition;
        return true;
    }

    bool write(const void* data, size_t bytes) override
    {
        if (error.isNotEmpty()) return false;
        // Loops until every byte is out, because write(2) may take only part of them: asking for
        // 4096 bytes and getting 1000 moves on and writes the remaining 3096.
        for (auto* p = static_cast<const char*>(data); bytes > 0;)
        {
            const auto n = ::write(fd, p, bytes);
            if (n < 0 && errno == EINTR) continue;
            // A write that returns 0 makes no progress, so it is treated as a full disk rather
            // than looping for ever.
            if (n <= 0) return failed(n < 0 ? errno : ENOSPC);
            p += n;
            bytes -= (size_t)n;
            position += n;
        }
        return true;
    }

  private:
    bool failed(int code)
    {
        error = systemError(code);
        return false;
    }

    int fd;
    juce::String& error;
    juce::int64 position = 0;
};

OutputFile::~OutputFile()
{
    if (!committed) removeTemporary();
}

bool OutputFile::open(const juce::File& target, const juce::File& input, juce::String& error)
{
    targetPath = target.getFullPathName();
    struct stat existing;
    // lstat does not follow links, so a link at the target is seen here as a link.
    bool exists = ::lstat(targetPath.toRawUTF8(), &existing) == 0;
    if (!exists && errno != ENOENT)
    {
        error = "cannot use " + targetPath + " as the output: " + systemError(errno);
        return false;
    }
    if (exists && S_ISLNK(existing.st_mode))
    {
        // A link is followed: the file it names is the one replaced, and the link stays.
        char resolved[PATH_MAX];
        // realpath resolves every link in the chain, and stat refills `existing` with the final
        // file's type; a dangling link fails here.
        if (::realpath(targetPath.toRawUTF8(), resolved) == nullptr || ::stat(resolved, &existing) != 0)
        {
            error = targetPath + " is a link to nothing usable (" + systemError(errno) +
                    "): the output must be a regular file or a new name";
            return false;
        }
        targetPath = juce::String::fromUTF8(resolved);
    }
    if (exists && !S_ISREG(existing.st_mode))
    {
        error = targetPath + " is " + kindOf(existing.st_mode) +
                ": the output must be a regular file or a new name, and nothing else is replaced";
        return false;
    }
    struct stat source;
    // Device and inode are compared, so the input is caught even under another path or a hard
    // link; when the input cannot be stat'ed, or there is no input, the check is skipped.
    if (exists && input != juce::File() && ::stat(input.getFullPathName().toRawUTF8(), &source) == 0 &&
        source.st_dev == existing.st_dev && source.st_ino == existing.st_ino)
    {
        error = targetPath + " is the input file: the render would replace the audio it reads";
        return false;
    }

    // The handlers are installed before the temporary file exists, and the flag stays 0 until it
    // does.
    handleSignals();
    const auto name = juce::File(targetPath).getFileName();
    const auto folder = juce::File(targetPath).getParentDirectory().getFullPathName();
    // The temporary file is a dot-file in the same folder, so the final rename stays on one
    // filesystem: "/music/out.wav" gives "/music/.out.wav.XXXXXX". Trimming the slash keeps a
    // target in "/" from becoming "//.name".
    auto pattern = (folder.trimCharactersAtEnd("/") + "/." + name + ".XXXXXX").toStdString();
    // The global buffer holds PATH_MAX + 1 bytes, so a pattern of up to PATH_MAX characters still
    // fits with its terminating nul.
    if (pattern.size() > PATH_MAX)
    {
        error = "cannot write beside " + targetPath + ": the name is too long";
        return false;
    }
    // Copied into the global buffer because the signal handler can use only plain memory; mkstemp
    // replaces the X's there in place.
    std::memcpy(pendingTemporary, pattern.c_str(), pattern.size() + 1);
    fd = ::mkstemp(pendingTemporary);
    if (fd < 0)
    {
        error = "cannot write in " + folder + ": " + systemError(errno);
        return false;
    }
    hasPendingTemporary = 1;
    temporaryPath = juce::String::fromUTF8(pendingTemporary);

    // A replaced file keeps its permissions; a new one gets those the user's umask allows.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    // mkstemp creates the file for its owner only, so the mode is set explicitly. 07777 keeps the
    // permission, setuid, setgid and sticky bits and drops the file type bits; with umask 022 a
    // new file gets 0644.
    if (::fchmod(fd, exists ? existing.st_mode & 07777 : 0666 & ~mask) != 0)
    {
        error = "cannot write " + temporaryPath + ": " + systemError(errno);
        return false;
    }
    return true;
}

std::unique_ptr<juce::OutputStream> OutputFile::createStream()
{
    // The stream shares the descriptor and the error string with this object, which keeps
    // ownership of both.
    return std::make_unique<Stream>(fd, writeError);
}

// The steps run in order: earlier write errors, the size, fsync, close, rename and then the
// folder. Any failure before the rename leaves the target untouched, and the destructor then
// removes the temporary file.
bool OutputFile::commit(juce::int64 expectedSize, juce::String& error)
{
    const auto failed = [&](const juce::String& why)
    {
        error = "cannot write " + targetPath + ": " + why + " (nothing was written there)";
        return false;
    };
    if (writeError.isNotEmpty()) return failed(writeError);
    struct stat written;
    if (::fstat(fd, &written) != 0) return failed(systemError(errno));
    // The size check catches output that came out short without any write reporting a failure.
    if ((juce::int64)written.st_size != expectedSize)
        return failed("the file came out " + juce::String((juce::int64)written.st_size) +
                      " bytes long, not " + juce::String(expectedSize));
    if (::fsync(fd) != 0) return failed(systemError(errno));
    const int closing = ::close(fd);
    // The descriptor is cleared before close's result is looked at, so removeTemporary() never
    // closes it a second time.
    fd = -1;
    if (closing != 0) return failed(systemError(errno));
    if (::rename(temporaryPath.toRawUTF8(), targetPath.toRawUTF8()) != 0) return failed(systemError(errno));
    // Once renamed, the file is the target, so the destructor must not remove it.
    committed = true;
    hasPendingTemporary = 0;

    // The rename itself reaches the disk with the folder.
    const int folder = ::open(juce::File(targetPath).getParentDirectory().getFullPathName().toRawUTF8(),
                              O_RDONLY | O_DIRECTORY);
    // A failure to open or sync the folder is ignored, because the rename has already succeeded.
    if (folder >= 0)
    {
        ::fsync(folder);
        ::close(folder);
    }
    return true;
}

void OutputFile::removeTemporary()
{
    // Safe to call more than once, since each resource is released only when present.
    if (fd >= 0) ::close(fd);
    fd = -1;
    if (temporaryPath.isNotEmpty()) ::unlink(temporaryPath.toRawUTF8());
    hasPendingTemporary = 0;
}
} // namespace kestralune::render
