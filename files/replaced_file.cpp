#include "files/replaced_file.h"

#include <cerrno>
#include <chrono>
#include <cstdint>

#include "files/early_synced_file.h"
#include "files/run_error.h"

namespace quillon {

namespace {

constexpr std::size_t kNameLimit = 255;  // characters of one part of a path
constexpr char kMarker[] = ".partial-";
constexpr int kRandomCharacters = 6;
constexpr int kAttempts = 100;

std::uint64_t mix(std::uint64_t value) {
  value += 0x9e3779b97f4a7c15ull;
  value = (value ^ (value >> 30)) * 0xbf58476d1ce4e5b9ull;
  value = (value ^ (value >> 27)) * 0x94d049bb133111ebull;
  return value ^ (value >> 31);
}

}  // namespace

std::string temporary_name(const std::string& target, unsigned long long bits) {
  static constexpr char kAlphabet[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::size_t slash = target.find_last_of('/');
  std::size_t start = slash == std::string::npos ? 0 : slash + 1;
  std::string name = target.substr(0, start) + '.';
  // A long last part is cut so that the temporary's name still fits.
  const std::size_t room = kNameLimit - 1 - (sizeof kMarker - 1) - kRandomCharacters;
  name.append(target, start, room);
  name += kMarker;
  for (int i = 0; i < kRandomCharacters; ++i) {
    name += kAlphabet[bits % (sizeof kAlphabet - 1)];
    bits /= sizeof kAlphabet - 1;
  }
  return name;
}

ReplacedFile::~ReplacedFile() { abandon(); }

std::unique_ptr<RawFile> ReplacedFile::create(FileSystem& files, const std::string& name,
                                              Links links) {
  files_ = &files;
  name_ = name;
  target_ = name;
  int error = 0;
  if (links == Links::kFollow) {
    error = files.may_follow(name);
    if (error == 0) error = files.resolve(name, target_);
  }
  FileFacts facts;
  if (error == 0) error = files.look_up(target_, facts);
  if (error == 0 && facts.kind == FileKind::kDirectory) error = EISDIR;
  // A read-only earlier file is refused as it was when files were emptied
  // in place, though a rename could replace it.
  if (error == 0 && !facts.writable) error = EACCES;
  if (error != 0) fail(error, Operation::kCreate, name);

  std::unique_ptr<RawFile> file;
  if (facts.kind == FileKind::kOther && links == Links::kFollow) {
    // A device or a FIFO that the user named is written into: there is no
    // earlier file to keep, and a device node must not be replaced.
    error = files.open_for_writing(target_, file);
  } else {
    NewFile how;
    how.temporary = true;
    if (facts.kind == FileKind::kRegular) {
      // The replacement keeps the permissions of the file it replaces.
      how.mode = facts.mode & 0777;
      how.exact_mode = true;
    }
    std::uint64_t seed =
        static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    seed ^= static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(this));
    // Another run's leftover, or a name planted to be in the way, is
    // passed over; the create never opens what is there.
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
      seed = mix(seed);
      temporary_ = temporary_name(target_, seed);
      error = files.create(temporary_, how, file);
      if (error != EEXIST) break;
    }
    if (error != 0) temporary_.clear();
    // Synced before it replaces the file: on the disk as it is written.
    if (error == 0) file = std::make_unique<EarlySyncedFile>(std::move(file));
  }
  if (error != 0) fail(error, Operation::kCreate, name);
  return file;
}

void ReplacedFile::commit() {
  if (temporary_.empty()) return;
  if (int error = files_->rename(temporary_, target_)) fail(error, Operation::kClose, name_);
  temporary_.clear();
  if (int error = files_->sync_directory(target_)) {
    RunError failure{run_error_code(error, Operation::kSyncDirectory),
                     "syncing the directory of " + name_, error, Operation::kSyncDirectory, name_};
    failure.outcome = complete_and_in_place(name_) + " but may not survive a power cut";
    throw failure;
  }
}

void ReplacedFile::abandon() {
  // The run is already stopping with its own report; a temporary that
  // cannot be removed has a name that says what it is.
  if (!temporary_.empty()) files_->erase(temporary_);
  temporary_.clear();
}

}  // namespace quillon
