#pragma once
#include <QString>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

// A text export written through a large buffer into a new file beside its
// target, which takes the target's name only when every byte is out: a
// failure at any step (the folder cannot be written, the disk is full)
// removes the new file and leaves a former file of that name as it was.
//
// A link as target is followed (the file it names is replaced, the link
// stays); a replaced file keeps its permissions, a new one gets the usual
// ones (0666 less the umask). The file is not synced before the rename: an
// export is a copy of data kept elsewhere, and the rename is atomic for every
// reader.
//
//   ReplacingFile out(path);
//   if (!out.Open(&why)) ...
//   char* p = out.Room(); p += ...; out.Used(p);   // one line at a time
//   if (!out.Commit(&why)) ...
class ReplacingFile {
public:
    // lineMax: the most bytes one Room() may take.
    explicit ReplacingFile(const QString& target, std::size_t lineMax = 1024, std::size_t bufferSize = 256u << 10);
    ~ReplacingFile();
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    bool Open(QString* error = nullptr);

    // Room for lineMax bytes at the end of the buffer; Used takes the end of
    // what was written there.
    char* Room()
    {
        if (len_ >= flushAt_)
            Flush();
        return buf_.get() + len_;
    }
    void Used(const char* end) { len_ = std::size_t(end - buf_.get()); }

    // Appends bytes of any length (a large piece goes straight to the file);
    // Line adds CR LF after them.
    void Append(const char* bytes, std::size_t n);
    void Append(const QByteArray& bytes);
    void Line(const QByteArray& bytes);

    // Writes what is buffered and renames the new file over the target.
    // False (reason in *error) when anything failed since Open.
    bool Commit(QString* error = nullptr);

    // True once a write has failed: what follows goes nowhere.
    bool Failed() const { return error_.load(std::memory_order_relaxed) != 0; }

    // Pieces written by several threads at once, each at its own place: End
    // writes what is buffered and gives the length written so far; WriteAt
    // writes a piece at an offset (any thread, no buffering); MoveEnd puts
    // the end after the last piece, where Room and Append go on.
    std::int64_t End();
    void WriteAt(std::int64_t offset, const char* p, std::size_t n);
    void MoveEnd(std::int64_t end);

    const QString& Target() const { return target_; }

private:
    void Flush();
    void WriteAll(const char* p, std::size_t n);
    void Fail(int err);
    void Discard();

    QString target_;
    QString temp_;
    int fd_ = -1;
    std::size_t lineMax_;
    std::size_t flushAt_;
    std::unique_ptr<char[]> buf_;
    std::size_t len_ = 0;
    std::atomic<int> error_{0};
};
