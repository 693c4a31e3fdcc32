#include <fcntl.h>
#include <libxml/xmlsave.h>
#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/errors/Exceptions.h"
#include "platform/files/WriterFiles.h"
#include "platform/text/StringRoutines.h"
#include "platform/xml/LibxmlDocument.h"
#include "platform/xml/UniqueFd.h"
#include "platform/xml/XmlErrorScope.h"

namespace {

constexpr const char* kSavingMark = ".saving-";

[[noreturn]] void RaiseSaveError(const AnsiString& path, int error) {
  throw EXMLDocError(Format("Cannot save file %s. %s", path.c_str(), std::strerror(error)));
}

int AppendBytes(void* context, const char* buffer, int length) {
  static_cast<std::string*>(context)->append(buffer, length);
  return length;
}

// The whole document as the serializer writes it in `encoding`, which its declaration names;
// characters that encoding lacks become character references.
std::string Serialize(xmlDoc* doc, const char* encoding, const AnsiString& path) {
  XmlErrorScope errors;
  std::string text;
  xmlSaveCtxt* save = xmlSaveToIO(AppendBytes, nullptr, &text, encoding, 0);
  if (!save) {
    throw EXMLDocError(Format("Cannot save file %s. Unsupported encoding %s", path.c_str(),
                              encoding ? encoding : "UTF-8"));
  }
  const long written = xmlSaveDoc(save, doc);
  if (xmlSaveClose(save) < 0 || written < 0) {
    throw EXMLDocError(
        Format("Cannot save file %s. The document could not be written", path.c_str()));
  }
  return text;
}

// In the document's own encoding (UTF-8 when it declares none). An encoding whose declaration
// no parser can find again (UTF-7, for one) would make the saved file unreadable: such a
// document is saved as UTF-8 instead.
std::string SerializeReadably(xmlDoc* doc, const AnsiString& path) {
  const char* own = reinterpret_cast<const char*>(doc->encoding);
  std::string text = Serialize(doc, own, path);
  if (own && !ParsesBack(text)) text = Serialize(doc, "UTF-8", path);
  return text;
}

// The file that is really replaced: a link to the settings file is followed, not overwritten.
AnsiString ResolvedTarget(const AnsiString& path) {
  char* resolved = realpath(path.c_str(), nullptr);
  if (!resolved) return path;
  AnsiString target = resolved;
  std::free(resolved);
  return target;
}

// rename() needs only the folder to be writable; a write-protected file must refuse the save.
void RequireWritableTarget(const AnsiString& path, const AnsiString& target) {
  UniqueFd fd(::open(target.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
  if (!fd.Valid() && errno != ENOENT) RaiseSaveError(path, errno);
}

// A new file beside the target, removed again unless it has replaced the target.
class FileBeside {
 public:
  FileBeside(const AnsiString& path, const AnsiString& target) : path_(path) {
    RemoveStaleSavesOf(target);
    fd_ = UniqueFd(CreateWriterFile(target + kSavingMark, "", 0666, name_));
    if (!fd_.Valid()) RaiseSaveError(path_, errno);
  }
  ~FileBeside() {
    if (!committed_) ::unlink(name_.c_str());
  }
  FileBeside(const FileBeside&) = delete;
  FileBeside& operator=(const FileBeside&) = delete;

  // The old file's permissions and owner go to its replacement.
  void TakeOverAttributesOf(const AnsiString& target) {
    struct stat old {};
    if (::stat(target.c_str(), &old) != 0) return;
    if (::fchmod(fd_.Get(), old.st_mode & 07777) != 0) RaiseSaveError(path_, errno);
    // Only a privileged process may give a file away; the mode is what matters.
    if (::fchown(fd_.Get(), old.st_uid, old.st_gid) != 0) return;
  }

  void Write(const std::string& bytes) {
    for (size_t done = 0; done < bytes.size();) {
      const ssize_t wrote = ::write(fd_.Get(), bytes.data() + done, bytes.size() - done);
      if (wrote < 0 && errno == EINTR) continue;
      if (wrote < 0) RaiseSaveError(path_, errno);
      done += static_cast<size_t>(wrote);
    }
  }

  void Commit(const AnsiString& target) {
    if (::fsync(fd_.Get()) != 0) RaiseSaveError(path_, errno);
    if (fd_.Reset() != 0) RaiseSaveError(path_, errno);
    if (::rename(name_.c_str(), target.c_str()) != 0) RaiseSaveError(path_, errno);
    committed_ = true;
  }

 private:
  AnsiString path_;
  AnsiString name_;
  UniqueFd fd_;
  bool committed_ = false;
};

// Makes the rename itself durable; a file system that cannot sync a folder has saved all the same.
void SyncFolderOf(const AnsiString& target) {
  const AnsiString folder = ExtractFilePath(target);
  UniqueFd fd(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd.Valid()) ::fsync(fd.Get());
}

}  // namespace

void RemoveStaleSavesOf(const AnsiString& path) {
  RemoveStaleWriterFiles(ResolvedTarget(path) + kSavingMark, "");
}

// Written beside the old file and renamed over it, so that a save that fails or is cut short
// leaves the old file whole.
void LibxmlDocument::SaveToFile(const AnsiString& path) {
  const std::string bytes = SerializeReadably(doc_.get(), path);
  const AnsiString target = ResolvedTarget(path);
  RequireWritableTarget(path, target);
  FileBeside replacement(path, target);
  replacement.TakeOverAttributesOf(target);
  replacement.Write(bytes);
  replacement.Commit(target);
  SyncFolderOf(target);
}
