/*
 * Packs one block of bytes into a zip archive held in a vector and unpacks it again, with minizip
 * doing its file access through callbacks on memory. Both directions put a MemStream on the stack,
 * pass its address through the callback table, and let minizip read, write and seek in it as if it
 * were a file. The stream must therefore outlive the zip or unzip handle, which is closed before
 * either function returns. Failures, including a vector that can't grow, come back as false with
 * the output vector emptied.
 */
#include "shared/memory/mem_zip.h"

#include <minizip/ioapi.h>
#include <minizip/unzip.h>
#include <minizip/zip.h>

#include <algorithm>
#include <cstring>
#include <new>

namespace velmora {

namespace {

// minizip calls these from C code: nothing may throw through it.
struct MemStream {
    // Not owned. When set, it also decides the mode: size and reads then follow the growing vector
    // instead of the input block.
    std::vector<unsigned char>* out = nullptr;  // writing
    const unsigned char* in = nullptr;          // reading
    size_t inSize = 0;
    // Stays between 0 and Size(): seeks past the end are refused, and reads and writes move it no
    // further than the end.
    size_t position = 0;
    // Set when the vector can't grow and not cleared afterwards, so a later successful write can't
    // hide the loss.
    bool failed = false;

    size_t Size() const { return out ? out->size() : inSize; }
};

// minizip hands read and write sizes as uLong; whole archives are handed over in slices of this size.
constexpr size_t kChunk = size_t{1} << 30;

voidpf ZCALLBACK MemOpen(voidpf opaque, const void* /*filename*/, int /*mode*/)
{
    // The MemStream itself serves as the open file, so the other callbacks get it back as their
    // stream argument.
    return opaque;
}

uLong ZCALLBACK MemRead(voidpf /*opaque*/, voidpf stream, void* buf, uLong size)
{
    auto* s = static_cast<MemStream*>(stream);
    const size_t total = s->Size();
    if (s->position >= total || size == 0)
        return 0;
    // A read near the end is cut short: with 100 bytes in total and position 90, a request for 64
    // copies 10.
    const size_t count = std::min<size_t>(size, total - s->position);
    const unsigned char* from = s->out ? s->out->data() : s->in;
    std::memcpy(buf, from + s->position, count);
    s->position += count;
    return static_cast<uLong>(count);
}

uLong ZCALLBACK MemWrite(voidpf /*opaque*/, voidpf stream, const void* buf, uLong size)
{
    auto* s = static_cast<MemStream*>(stream);
    if (s->out == nullptr || size == 0)
        return 0;
    // Writes may land inside existing data, as when minizip goes back to complete an entry's
    // header. In a 200-byte archive, 4 bytes at position 10 overwrite in place, while 30 bytes at
    // position 190 grow it to 220.
    const size_t end = s->position + size;
    if (end > s->out->size()) {
        try {
            s->out->resize(end);
        } catch (const std::exception&) {
            s->failed = true;
            return 0;
        }
    }
    std::memcpy(s->out->data() + s->position, buf, size);
    s->position = end;
    return size;
}

ZPOS64_T ZCALLBACK MemTell(voidpf /*opaque*/, voidpf stream)
{
    return static_cast<MemStream*>(stream)->position;
}

long ZCALLBACK MemSeek(voidpf /*opaque*/, voidpf stream, ZPOS64_T offset, int origin)
{
    auto* s = static_cast<MemStream*>(stream);
    ZPOS64_T base = 0;
    switch (origin) {
    case ZLIB_FILEFUNC_SEEK_SET: base = 0; break;
    case ZLIB_FILEFUNC_SEEK_CUR: base = s->position; break;
    case ZLIB_FILEFUNC_SEEK_END: base = s->Size(); break;
    default: return -1;
    }
    // Unsigned arithmetic: a seek before the start wraps around and lands beyond the end.
    const ZPOS64_T target = base + offset;
    if (target > s->Size())
        return -1;
    s->position = static_cast<size_t>(target);
    return 0;
}

// Nothing to free: the stream belongs to the function that opened the archive.
int ZCALLBACK MemClose(voidpf /*opaque*/, voidpf /*stream*/) { return 0; }

int ZCALLBACK MemError(voidpf /*opaque*/, voidpf stream)
{
    return static_cast<MemStream*>(stream)->failed ? 1 : 0;
}

zlib_filefunc64_def MemFunctions(MemStream& stream)
{
    zlib_filefunc64_def f{};
    f.zopen64_file = MemOpen;
    f.zread_file = MemRead;
    f.zwrite_file = MemWrite;
    f.ztell64_file = MemTell;
    f.zseek64_file = MemSeek;
    f.zclose_file = MemClose;
    f.zerror_file = MemError;
    f.opaque = &stream;
    return f;
}

// minizip wants a name to open; the memory functions ignore it.
constexpr char kMemoryName[] = "memory";

bool WriteEntry(zipFile zf, const unsigned char* data, size_t size, const char* entryName)
{
    // A fixed date keeps the archive independent of the clock.
    zip_fileinfo info{};
    info.tmz_date.tm_year = 1980;
    info.tmz_date.tm_mon = 0;
    info.tmz_date.tm_mday = 1;
    // Sizes from 4294967295 up don't fit the classic 32-bit size fields, so the entry needs the
    // zip64 form, chosen before any data is written.
    const int zip64 = size >= 0xffffffffu ? 1 : 0;
    if (zipOpenNewFileInZip64(zf, entryName, &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                              Z_DEFAULT_COMPRESSION, zip64) != ZIP_OK)
        return false;
    bool written = true;
    for (size_t done = 0; done < size && written;) {
        const size_t slice = std::min(kChunk, size - done);
        written = zipWriteInFileInZip(zf, data + done, static_cast<unsigned>(slice)) == ZIP_OK;
        done += slice;
    }
    // Closed even after a failed write, since this step ends the entry; both results must be good.
    const bool closed = zipCloseFileInZip(zf) == ZIP_OK;
    return written && closed;
}

}  // namespace

bool ZipToMemory(const unsigned char* data, size_t size, const char* entryName, size_t capacity,
                 std::vector<unsigned char>& archive)
{
    archive.clear();
    try {
        archive.reserve(capacity);
    } catch (const std::exception&) {
        // Only a reservation: the archive still grows as it is written.
    }
    MemStream stream;
    stream.out = &archive;
    zlib_filefunc64_def functions = MemFunctions(stream);
    zipFile zf = zipOpen2_64(kMemoryName, APPEND_STATUS_CREATE, nullptr, &functions);
    if (zf == nullptr) {
        archive.clear();
        return false;
    }
    const bool entry = WriteEntry(zf, data, size, entryName);
    // Runs whatever WriteEntry returned, because it writes the directory and also frees the
    // handle.
    const bool closed = zipClose(zf, nullptr) == ZIP_OK;
    if (!entry || !closed || stream.failed) {
        archive.clear();
        return false;
    }
    return true;
}

bool UnzipFromMemory(const unsigned char* archive, size_t archiveSize, const char* entryName,
                     size_t maxSize, std::vector<unsigned char>& data)
{
    data.clear();
    MemStream stream;
    stream.in = archive;
    stream.inSize = archive ? archiveSize : 0;
    zlib_filefunc64_def functions = MemFunctions(stream);
    unzFile uf = unzOpen2_64(kMemoryName, &functions);
    if (uf == nullptr)
        return false;

    bool ok = false;
    unz_file_info64 info{};
    // The name must match in case. The declared sizes are checked before anything is allocated, so
    // a damaged header can't ask for more than maxSize.
    if (unzLocateFile(uf, entryName, 1) == UNZ_OK &&
        unzGetCurrentFileInfo64(uf, &info, nullptr, 0, nullptr, 0, nullptr, 0) == UNZ_OK &&
        info.uncompressed_size <= maxSize && info.compressed_size <= archiveSize &&
        unzOpenCurrentFile(uf) == UNZ_OK) {
        const size_t size = static_cast<size_t>(info.uncompressed_size);
        bool read = true;
        try {
            data.resize(size);
        } catch (const std::exception&) {
            read = false;
        }
        for (size_t done = 0; read && done < size;) {
            const size_t slice = std::min(kChunk, size - done);
            const int n = unzReadCurrentFile(uf, data.data() + done, static_cast<unsigned>(slice));
            // Zero means the data ended early and a negative value is an error; stopping on both
            // keeps the loop from spinning without progress. An empty entry skips the loop and
            // succeeds if it closes well.
            read = n > 0;
            done += read ? static_cast<size_t>(n) : 0;
        }
        // Closing checks the checksum once every declared byte has been read.
        const bool checked = unzCloseCurrentFile(uf) == UNZ_OK;
        ok = read && checked;
    }
    unzClose(uf);
    if (!ok)
        data.clear();
    return ok;
}

}  // namespace velmora
