#pragma once
#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <functional>

// Whole-file saves (settings, exports, templates, secrets): the bytes go to a new
// file beside the target, every write and the flush are checked, the file is
// synced to disk and only then renamed over the target. On any failure the old
// file stays as it was, the temporary file is removed and the cause is reported.
namespace WholeFile {

enum class Mode {
    KeepOrDefault, // an existing file's permissions, else the usual ones (umask)
    OwnerOnly,     // 0600
};

// A device that writes one whole file. Writes go straight to the temporary file;
// the first failure is kept and every later write fails too.
class Writer : public QIODevice {
public:
    explicit Writer(const QString& path, Mode mode = Mode::KeepOrDefault);
    ~Writer() override; // an unfinished file is removed
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    // Creates the temporary file. False (with the cause) when it cannot be made.
    bool begin();
    // Syncs, closes and renames the file into place. False (with the cause) when
    // anything failed now or before: the target is then untouched.
    bool commit();
    // Drops the temporary file.
    void cancel();
    bool failed() const { return errno_ != 0; }
    // The cause in Chinese, with the system's text: "磁盘空间已满（No space left on device）".
    QString errorText() const;
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 len) override;

private:
    void fail(int err);
    QString path_;
    QString temp_;
    Mode mode_;
    int fd_ = -1;
    int errno_ = 0;
};

// Writes `bytes` as the whole file `path`. False with the cause in *error.
bool save(const QString& path, const QByteArray& bytes, QString* error = nullptr, Mode mode = Mode::KeepOrDefault);
// Lets `write` fill the file; its false (or any failed write) abandons the file.
bool save(const QString& path, const std::function<bool(QIODevice&)>& write, QString* error = nullptr,
          Mode mode = Mode::KeepOrDefault);

// What a failed file operation means, in Chinese, from the system's error number.
QString describe(int err);

// Tests: every whole-file save fails like a full disk once `bytes` more bytes have
// been written (-1: never again). The failure hits writes, the flush or the sync.
void failWritesAfter(qint64 bytes, int err = 28 /* ENOSPC */);

} // namespace WholeFile
