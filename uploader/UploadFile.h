#pragma once
#include <QString>
#include <QtGlobal>

#include <cstdint>

// The output file of an upload: a new file written from its start, the
// recorder's header and then its records. Every write is checked; a file that
// could not be written whole is for the caller to delete.
class UploadFile {
public:
    UploadFile() = default;
    ~UploadFile();
    UploadFile(const UploadFile&) = delete;
    UploadFile& operator=(const UploadFile&) = delete;

    // Creates the file new. A file of that name that is in the way is deleted
    // and the creation tried once more; when that fails too, the name is
    // deleted again and false returned.
    bool Create(const QString& path);

    // Appends all n bytes, or returns false.
    bool Append(const uint8_t* data, qsizetype n);
    // Cuts the file back to `size` bytes and writes on from there.
    bool TruncateTo(qint64 size);
    qint64 Size() const { return size_; }

    // Closes the file. With sync, the data is on the disk first; false when
    // the system reports that it could not be written.
    bool Close(bool sync = false);

    static void Remove(const QString& path);

private:
    int fd_ = -1;
    qint64 size_ = 0;
};
