#include "pack_archive.h"

#include <deque>
#include <memory>

#include "../../arj/arj_header_writer.h"
#include "../../arj/crc32.h"
#include "../../lzh/crc16.h"
#include "../../lzh/lzh_header_writer.h"
#include "console.h"

namespace {

// Bytes read ahead of the writer, per thread, in whole chunks: enough to
// keep every thread busy while the writer waits for the oldest job. Small
// members take little of it; their count is bounded apart.
const size_t kChunksAheadPerThread = 2;
const size_t kJobsAheadPerThread = 64;
const uint32_t kCopyBytes = 1u << 20;

// One piece of work: a chunk of a member (with the window of the chunk
// before it as history), or a member with nothing to compress.
struct ChunkJob {
  size_t entry;
  bool first;
  bool last;
  bool compress;
  std::vector<uint8_t> bytes;  // history, then the chunk
  size_t history;
  BitSink stream;
  bool done;
};

struct JobQueue {
  PackLock lock;
  std::deque<ChunkJob*> waiting;
  bool closing = false;
  const PackMethod* method;
  PackLevel level;
};

void CompressJobs(void* context) {
  JobQueue& queue = *static_cast<JobQueue*>(context);
  queue.lock.Lock();
  for (;;) {
    while (queue.waiting.empty() && !queue.closing) queue.lock.Wait(kWorkWaiting);
    if (queue.waiting.empty()) break;
    ChunkJob* job = queue.waiting.front();
    queue.waiting.pop_front();
    queue.lock.Unlock();
    EncodeChunk(*queue.method, queue.level, job->bytes.data(), job->history, job->bytes.size(), &job->stream);
    queue.lock.Lock();
    job->done = true;
    queue.lock.WakeOne(kWorkDone);  // the writer is the one who waits for it
  }
  queue.lock.Unlock();
}

uint32_t Clamped32(int64_t seconds) {
  return seconds < 0 ? 0 : seconds > 0xFFFFFFFFll ? 0xFFFFFFFFu : static_cast<uint32_t>(seconds);
}

// What the writer knows of the member whose data it is writing.
struct MemberState {
  int64_t headerAt = 0;
  int64_t dataAt = 0;
  uint64_t written = 0;
  uint32_t crc = 0;
  BitSink pending;  // the stream's bits not yet in whole bytes
};

class ArchiveWriter {
 public:
  ArchiveWriter(const PackRequest& request, SfxFile output, std::string* failure)
      : request_(request), entries_(request.tree->entries), output_(output), failure_(failure) {
    BuildCrc16Table(&crc16_);
    BuildCrc32Table(&crc32_);
    queue_.method = request.method;
    queue_.level = request.level;
  }

  PackOutcome Run();

 private:
  bool IsLzh() const { return request_.method->format == PackLzh; }
  bool Compresses(const SourceEntry& entry) const {
    return entry.stat.kind == SourceFile && entry.stat.size > 0 && request_.method->stream != StreamStored;
  }
  const PackMethod& MethodOf(const SourceEntry& entry, bool stored) const {
    return stored || !Compresses(entry) ? StoredMethod(request_.method->format) : *request_.method;
  }

  PackOutcome InputFailed(const std::string& path, const char* why) {
    *failure_ = path + ": " + why;
    return PackInputFailed;
  }
  bool Write(const void* bytes, size_t count) {
    return count == 0 || WriteFileBytes(output_, bytes, static_cast<uint32_t>(count)) == count;
  }
  bool Write(const std::vector<uint8_t>& bytes) { return Write(bytes.data(), bytes.size()); }
  bool Done(const ChunkJob& job) {
    queue_.lock.Lock();
    bool done = job.done;
    queue_.lock.Unlock();
    return done;
  }

  std::vector<uint8_t> Header(const SourceEntry& entry, const PackMethod& method, uint64_t compressed, uint32_t crc);
  PackOutcome ReadNextJob();
  PackOutcome WriteJob(ChunkJob& job);
  PackOutcome EndMember(const SourceEntry& entry);
  PackOutcome StoreAgain(const SourceEntry& entry, MemberState& member);

  const PackRequest& request_;
  const std::vector<SourceEntry>& entries_;
  SfxFile output_;
  std::string* failure_;
  Crc16Tables crc16_;
  Crc32Tables crc32_;
  JobQueue queue_;
  std::deque<std::unique_ptr<ChunkJob>> ahead_;  // in archive order
  size_t aheadBytes_ = 0;                        // the bytes their jobs hold
  // The reading side: the entry being read and what is left of it.
  size_t nextEntry_ = 0;
  SfxFile reading_ = kInvalidFile;
  uint64_t readOfEntry_ = 0;
  uint64_t readTotal_ = 0;
  std::vector<uint8_t> tail_;  // the history the next chunk of the entry sees
  std::vector<uint32_t> crcs_;
  MemberState member_;
};

std::vector<uint8_t> ArchiveWriter::Header(const SourceEntry& entry, const PackMethod& method, uint64_t compressed,
                                           uint32_t crc) {
  const SourceStat& stat = entry.stat;
  bool folder = stat.kind == SourceFolder;
  if (IsLzh()) {
    LzhMemberRecord record = {entry.memberPath.c_str(), folder, method.methodCode, compressed, stat.size,
                              static_cast<uint16_t>(crc), Clamped32(stat.unixTime), stat.creationFileTime,
                              stat.writeFileTime, stat.accessFileTime};
    return LzhLevel2Header(record);
  }
  ArjMemberRecord record = {entry.memberPath.c_str(), folder, method.methodCode, static_cast<uint32_t>(compressed),
                            static_cast<uint32_t>(stat.size), crc, Clamped32(stat.unixTime),
                            Clamped32(stat.accessUnixTime), Clamped32(stat.changeUnixTime), stat.permissions};
  return ArjLocalHeader(record);
}

// Reads the next chunk of the tree into a job, or makes the job of a
// member with no data.
PackOutcome ArchiveWriter::ReadNextJob() {
  const SourceEntry& entry = entries_[nextEntry_];
  std::unique_ptr<ChunkJob> job(new ChunkJob());
  job->entry = nextEntry_;
  job->first = readOfEntry_ == 0 && reading_ == kInvalidFile;
  job->compress = Compresses(entry);
  job->history = 0;
  job->done = !job->compress;
  if (entry.stat.kind == SourceFile && entry.stat.size == 0) {
    // Nothing to read, but a file that cannot be opened or has grown
    // since it was listed fails all the same.
    SfxFile input = OpenPathForReading(entry.diskPath.c_str());
    if (input == kInvalidFile) return InputFailed(entry.diskPath, "cannot be read");
    uint8_t extra;
    bool grew = ReadFileBytes(input, &extra, 1) != 0;
    CloseFileHandle(input);
    if (grew) return InputFailed(entry.diskPath, "changed size while it was read (it grew)");
  }
  if (entry.stat.kind != SourceFile || entry.stat.size == 0) {
    job->last = true;
    ++nextEntry_;
    crcs_.push_back(0);
    ahead_.push_back(std::move(job));
    return PackWritten;
  }
  if (reading_ == kInvalidFile) {
    reading_ = OpenPathForReading(entry.diskPath.c_str());
    if (reading_ == kInvalidFile) return InputFailed(entry.diskPath, "cannot be read");
    crcs_.push_back(IsLzh() ? 0u : 0xFFFFFFFFu);
    tail_.clear();
  }
  uint64_t left = entry.stat.size - readOfEntry_;
  size_t want = left < kChunkBytes ? static_cast<size_t>(left) : kChunkBytes;
  job->history = job->compress ? tail_.size() : 0;
  job->bytes.resize(job->history + want);
  if (job->history > 0) std::copy(tail_.begin(), tail_.end(), job->bytes.begin());
  for (size_t got = 0; got < want;) {
    uint32_t piece = want - got < kCopyBytes ? static_cast<uint32_t>(want - got) : kCopyBytes;
    uint32_t read = ReadFileBytes(reading_, job->bytes.data() + job->history + got, piece);
    if (read == 0) return InputFailed(entry.diskPath, "changed size while it was read (it shrank)");
    got += read;
    readTotal_ += read;
    if (request_.progress) request_.progress(readTotal_, request_.context);
  }
  uint32_t& crc = crcs_.back();
  const uint8_t* chunk = job->bytes.data() + job->history;
  crc = IsLzh() ? FoldCrc16(&crc16_, crc, chunk, static_cast<int32_t>(want))
                : FoldCrc32(&crc32_, crc, chunk, static_cast<int32_t>(want));
  readOfEntry_ += want;
  job->last = readOfEntry_ == entry.stat.size;
  if (job->last) {
    uint8_t extra;
    bool grew = ReadFileBytes(reading_, &extra, 1) != 0;
    CloseFileHandle(reading_);
    reading_ = kInvalidFile;
    if (grew) return InputFailed(entry.diskPath, "changed size while it was read (it grew)");
    readOfEntry_ = 0;
    ++nextEntry_;
  } else if (job->compress) {
    size_t keep = HistoryBytes(*request_.method);
    size_t all = job->bytes.size();
    if (keep > all) keep = all;
    tail_.assign(job->bytes.end() - static_cast<long>(keep), job->bytes.end());
  }
  ChunkJob* queued = job.get();
  aheadBytes_ += queued->bytes.size();
  ahead_.push_back(std::move(job));
  if (queued->compress) {
    queue_.lock.Lock();
    queue_.waiting.push_back(queued);
    queue_.lock.WakeOne(kWorkWaiting);
    queue_.lock.Unlock();
  }
  return PackWritten;
}

// A stream that did not shrink the member is replaced by its bytes stored.
PackOutcome ArchiveWriter::StoreAgain(const SourceEntry& entry, MemberState& member) {
  if (SeekFileTo(output_, member.dataAt) != member.dataAt) return PackOutputFailed;
  SfxFile input = OpenPathForReading(entry.diskPath.c_str());
  if (input == kInvalidFile) return InputFailed(entry.diskPath, "cannot be read");
  std::vector<uint8_t> piece(kCopyBytes);
  uint64_t copied = 0;
  PackOutcome outcome = PackWritten;
  for (;;) {
    uint32_t got = ReadFileBytes(input, piece.data(), kCopyBytes);
    if (got == 0) break;
    copied += got;
    if (copied > entry.stat.size) break;
    if (!Write(piece.data(), got)) {
      outcome = PackOutputFailed;
      break;
    }
  }
  CloseFileHandle(input);
  if (outcome != PackWritten) return outcome;
  if (copied != entry.stat.size) return InputFailed(entry.diskPath, "changed size while it was read");
  member.written = copied;
  return PackWritten;
}

PackOutcome ArchiveWriter::EndMember(const SourceEntry& entry) {
  MemberState& member = member_;
  bool stored = !Compresses(entry);
  if (!stored) {
    member.pending.Finish();
    if (!Write(member.pending.Bytes())) return PackOutputFailed;
    member.written += member.pending.Bytes().size();
    if (member.written >= entry.stat.size) {
      stored = true;
      PackOutcome outcome = StoreAgain(entry, member);
      if (outcome != PackWritten) return outcome;
    }
  }
  int64_t end = member.dataAt + static_cast<int64_t>(member.written);
  uint32_t crc = crcs_[&entry - entries_.data()];
  if (!IsLzh()) crc = ~crc;
  if (entry.stat.kind != SourceFile || entry.stat.size == 0) crc = 0;
  std::vector<uint8_t> header = Header(entry, MethodOf(entry, stored), member.written, crc);
  if (SeekFileTo(output_, member.headerAt) != member.headerAt || !Write(header) || SeekFileTo(output_, end) != end)
    return PackOutputFailed;
  return PackWritten;
}

PackOutcome ArchiveWriter::WriteJob(ChunkJob& job) {
  const SourceEntry& entry = entries_[job.entry];
  if (job.first) {
    member_ = MemberState();
    member_.headerAt = static_cast<int64_t>(FilePositionOf(output_));
    if (!Write(Header(entry, MethodOf(entry, false), 0, 0))) return PackOutputFailed;
    member_.dataAt = static_cast<int64_t>(FilePositionOf(output_));
  }
  if (job.compress) {
    member_.pending.Append(job.stream);
    job.stream.Clear();
    const std::vector<uint8_t>& whole = member_.pending.Bytes();
    // Whole bytes go out now; the last byte's bits wait for the next chunk.
    if (!Write(whole)) return PackOutputFailed;
    member_.written += whole.size();
    member_.pending.DropWholeBytes();
  } else {
    if (!Write(job.bytes)) return PackOutputFailed;
    member_.written += job.bytes.size();
  }
  aheadBytes_ -= job.bytes.size();
  std::vector<uint8_t>().swap(job.bytes);
  if (job.last) return EndMember(entry);
  return PackWritten;
}

PackOutcome ArchiveWriter::Run() {
  if (!IsLzh()) {
    uint32_t newest = 0;
    for (const SourceEntry& entry : entries_) newest = std::max(newest, Clamped32(entry.stat.unixTime));
    // The archive's own time is its newest member's: the same tree makes the same bytes.
    if (!Write(ArjMainHeader(request_.archiveName.c_str(), newest))) return PackOutputFailed;
  }
  int threads = request_.threads < 1 ? 1 : request_.threads;
  size_t mostAheadBytes = kChunksAheadPerThread * static_cast<size_t>(threads) * kChunkBytes;
  size_t mostAheadJobs = kJobsAheadPerThread * static_cast<size_t>(threads);
  PackOutcome outcome = PackWritten;
  {
    PackThreads workers(threads, CompressJobs, &queue_);
    while (outcome == PackWritten) {
      while (outcome == PackWritten && !ahead_.empty() && Done(*ahead_.front())) {
        outcome = WriteJob(*ahead_.front());
        ahead_.pop_front();
      }
      if (outcome != PackWritten) break;
      if (nextEntry_ < entries_.size() && ahead_.size() < mostAheadJobs && aheadBytes_ < mostAheadBytes) {
        outcome = ReadNextJob();
        continue;
      }
      if (ahead_.empty()) break;
      queue_.lock.Lock();
      while (!ahead_.front()->done) queue_.lock.Wait(kWorkDone);
      queue_.lock.Unlock();
    }
    queue_.lock.Lock();
    queue_.closing = true;
    // Nothing more will be written: what waits is dropped.
    queue_.waiting.clear();
    queue_.lock.WakeAll(kWorkWaiting);
    queue_.lock.Unlock();
  }
  if (reading_ != kInvalidFile) CloseFileHandle(reading_);
  if (outcome != PackWritten) return outcome;
  std::vector<uint8_t> end = IsLzh() ? std::vector<uint8_t>{kLzhArchiveEnd} : ArjEndMarker();
  if (!Write(end)) return PackOutputFailed;
  // A member stored again may have left the longer stream's bytes behind.
  if (!CutFileAt(output_, FilePositionOf(output_))) return PackOutputFailed;
  return PackWritten;
}

}  // namespace

PackOutcome WriteArchive(const PackRequest& request, SfxFile output, std::string* failure) {
  std::unique_ptr<ArchiveWriter> writer(new ArchiveWriter(request, output, failure));
  return writer->Run();
}
