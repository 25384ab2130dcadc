// SPDX-License-Identifier: GPL-3.0-or-later
// Lays the message catalogues and the table that names them into a linked executable, and writes
// the table's offset behind the signature the executable carries:
//
//   lumvale-pack --reserve OUT NAME=FILE...  write the bytes the executable's section will hold
//   lumvale-pack EXECUTABLE NAME=FILE...     fill that section in the linked executable
//   lumvale-pack --list EXECUTABLE           print what an executable carries
//
// The files live in the executable's read-only section ".lumvale.files", linked in from what
// --reserve wrote: a loaded section, so that strip (and dh_strip) keeps it where it is, where
// bytes appended behind the image would be dropped. The table's offsets are positions in the
// executable's file, known only once it is linked, so the second step lays the same files out
// again at the section's place and writes them over it.
//
// Layout: the files one after the other, zero bytes up to a multiple of 256, one 256-byte entry
// per file (next entry, file offset, file size, all unsigned 64-bit little-endian, then the name
// padded with blanks), then 8 zero bytes that end the chain. An executable that already carries
// a table is refused. Every result replaces its file only once it is complete.
#include <elf.h>
#include <sys/stat.h>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Assembled at run time, so that this tool's own file does not carry the characters as a block.
std::string Guid() {
  return std::string("6637DB2E-62E1-4A60-") + "AC19-C23867046A89";
}

constexpr size_t kEntrySize = 256;
constexpr size_t kNameField = kEntrySize - 24;
constexpr const char* kSection = ".lumvale.files";

bool ReadFile(const std::string& path, std::vector<char>& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out.assign(std::istreambuf_iterator<char>(in), {});
  return true;
}

uint64_t GetU64(const std::vector<char>& bytes, size_t at) {
  uint64_t v = 0;
  for (int i = 7; i >= 0; --i) v = v << 8 | uint8_t(bytes[at + size_t(i)]);
  return v;
}

void PutU64(std::vector<char>& bytes, size_t at, uint64_t v) {
  for (int i = 0; i < 8; ++i) bytes[at + size_t(i)] = char(v >> (8 * i));
}

// The position of the 8 offset bytes behind the signature; fails unless it occurs exactly once.
bool FindSignature(const std::vector<char>& exe, size_t& at, std::string& error) {
  const std::string guid = Guid();
  const std::string_view all(exe.data(), exe.size());
  const size_t first = all.find(guid);
  if (first == std::string_view::npos) {
    error = "the executable carries no table signature";
    return false;
  }
  if (all.find(guid, first + 1) != std::string_view::npos) {
    error = "the table signature occurs more than once";
    return false;
  }
  at = first + guid.size();
  if (at + 8 > exe.size()) {
    error = "the table signature is cut short";
    return false;
  }
  return true;
}

// Reads an executable and finds its signature; reports why not on standard error.
bool Load(const std::string& path, std::vector<char>& exe, size_t& at) {
  std::string error;
  if (!ReadFile(path, exe)) {
    std::fprintf(stderr, "lumvale-pack: cannot read %s\n", path.c_str());
    return false;
  }
  if (!FindSignature(exe, at, error)) {
    std::fprintf(stderr, "lumvale-pack: %s: %s\n", path.c_str(), error.c_str());
    return false;
  }
  return true;
}

int List(const std::string& path) {
  std::vector<char> exe;
  size_t at = 0;
  if (!Load(path, exe, at)) return 1;
  uint64_t entry = GetU64(exe, at);
  if (entry == 0) std::printf("%s carries no embedded files\n", path.c_str());
  for (int n = 0; entry != 0 && exe.size() >= 24 && entry <= exe.size() - 24 && n < 4096; ++n) {
    const uint64_t next = GetU64(exe, entry);
    if (next == 0 || next < entry + 24 || next > exe.size()) break;
    std::string name(exe.data() + entry + 24, next - entry - 24);
    name.erase(name.find_last_not_of(' ') + 1);
    std::printf("%s\t%llu bytes at %llu\n", name.c_str(),
                static_cast<unsigned long long>(GetU64(exe, entry + 16)),
                static_cast<unsigned long long>(GetU64(exe, entry + 8)));
    entry = next;
  }
  return 0;
}

struct Layout {
  std::vector<char> bytes;
  uint64_t firstEntry = 0;  // 0: no file
};

// The files and their table as they lie from the file position `base` on (a multiple of 256).
bool LayOut(const std::vector<std::string>& files, uint64_t base, Layout& layout) {
  struct Item {
    std::string name;
    uint64_t offset, size;
  };
  std::vector<Item> items;
  std::vector<char>& bytes = layout.bytes;
  for (const std::string& file : files) {
    const size_t eq = file.find('=');
    std::vector<char> data;
    if (eq == std::string::npos || eq == 0 || !ReadFile(file.substr(eq + 1), data)) {
      std::fprintf(stderr, "lumvale-pack: cannot read %s (expected NAME=FILE)\n", file.c_str());
      return false;
    }
    const std::string name = file.substr(0, eq);
    if (name.size() > kNameField) {
      std::fprintf(stderr, "lumvale-pack: name too long: %s\n", name.c_str());
      return false;
    }
    items.push_back({name, base + bytes.size(), data.size()});
    bytes.insert(bytes.end(), data.begin(), data.end());
  }
  bytes.resize((bytes.size() + kEntrySize - 1) / kEntrySize * kEntrySize, 0);
  layout.firstEntry = items.empty() ? 0 : base + bytes.size();
  for (const Item& item : items) {
    const size_t entry = bytes.size();
    bytes.resize(entry + kEntrySize, ' ');
    PutU64(bytes, entry, base + entry + kEntrySize);
    PutU64(bytes, entry + 8, item.offset);
    PutU64(bytes, entry + 16, item.size);
    std::memcpy(bytes.data() + entry + 24, item.name.data(), item.name.size());
  }
  bytes.resize(bytes.size() + 8, 0);
  return true;
}

// The file position and size of the section `wanted`, from the ELF section headers.
template <typename Ehdr, typename Shdr>
bool FindSectionIn(const std::vector<char>& exe, std::string_view wanted, uint64_t& offset,
                   uint64_t& size) {
  if (exe.size() < sizeof(Ehdr)) return false;
  Ehdr header;
  std::memcpy(&header, exe.data(), sizeof header);
  const uint64_t count = header.e_shnum, at = header.e_shoff;
  if (header.e_shentsize != sizeof(Shdr) || at > exe.size() ||
      count > (exe.size() - at) / sizeof(Shdr) || header.e_shstrndx >= count)
    return false;
  auto section = [&](uint64_t i) {
    Shdr s;
    std::memcpy(&s, exe.data() + at + i * sizeof(Shdr), sizeof s);
    return s;
  };
  const Shdr names = section(header.e_shstrndx);
  if (names.sh_offset > exe.size() || names.sh_size > exe.size() - names.sh_offset) return false;
  const std::string_view table(exe.data() + names.sh_offset, names.sh_size);
  for (uint64_t i = 0; i < count; ++i) {
    const Shdr s = section(i);
    if (s.sh_name >= table.size()) continue;
    const std::string_view rest = table.substr(s.sh_name);
    if (rest.substr(0, rest.find('\0')) != wanted) continue;
    if (s.sh_type != SHT_PROGBITS || s.sh_offset > exe.size() ||
        s.sh_size > exe.size() - s.sh_offset)
      return false;
    offset = s.sh_offset;
    size = s.sh_size;
    return true;
  }
  return false;
}

bool FindSection(const std::vector<char>& exe, std::string_view wanted, uint64_t& offset,
                 uint64_t& size) {
  if (exe.size() < EI_NIDENT || std::memcmp(exe.data(), ELFMAG, SELFMAG) != 0) return false;
  // The headers are read in this machine's byte order: the tool runs where the program is built.
  constexpr unsigned char kOwnOrder = std::endian::native == std::endian::little ? ELFDATA2LSB
                                                                                 : ELFDATA2MSB;
  if (static_cast<unsigned char>(exe[EI_DATA]) != kOwnOrder) return false;
  if (exe[EI_CLASS] == ELFCLASS64)
    return FindSectionIn<Elf64_Ehdr, Elf64_Shdr>(exe, wanted, offset, size);
  if (exe[EI_CLASS] == ELFCLASS32)
    return FindSectionIn<Elf32_Ehdr, Elf32_Shdr>(exe, wanted, offset, size);
  return false;
}

// Writes `bytes` to `path` through a temporary file beside it, with the mode `mode`.
bool Replace(const std::string& path, const std::vector<char>& bytes, mode_t mode) {
  const std::string temp = path + ".packing";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    if (!out.flush()) {
      std::remove(temp.c_str());
      std::fprintf(stderr, "lumvale-pack: cannot write %s\n", temp.c_str());
      return false;
    }
  }
  if (::chmod(temp.c_str(), mode) != 0 || std::rename(temp.c_str(), path.c_str()) != 0) {
    std::remove(temp.c_str());
    std::fprintf(stderr, "lumvale-pack: cannot replace %s\n", path.c_str());
    return false;
  }
  return true;
}

int Reserve(const std::string& path, const std::vector<std::string>& files) {
  Layout layout;
  return LayOut(files, 0, layout) && Replace(path, layout.bytes, 0644) ? 0 : 1;
}

int Pack(const std::string& path, const std::vector<std::string>& files) {
  std::vector<char> exe;
  size_t at = 0;
  if (!Load(path, exe, at)) return 1;
  if (GetU64(exe, at) != 0) {
    std::fprintf(stderr, "lumvale-pack: %s already carries embedded files\n", path.c_str());
    return 1;
  }
  uint64_t offset = 0, size = 0;
  if (!FindSection(exe, kSection, offset, size)) {
    std::fprintf(stderr, "lumvale-pack: %s has no section %s to hold the files\n", path.c_str(),
                 kSection);
    return 1;
  }
  Layout layout;
  if (!LayOut(files, offset, layout)) return 1;
  if (offset % kEntrySize != 0) {
    std::fprintf(stderr, "lumvale-pack: %s: the section %s lies at %llu, not at a multiple of %zu\n",
                 path.c_str(), kSection, static_cast<unsigned long long>(offset), kEntrySize);
    return 1;
  }
  if (layout.bytes.size() != size) {
    std::fprintf(stderr,
                 "lumvale-pack: %s: the section %s (%llu bytes at %llu) was not reserved for "
                 "these files (%zu bytes)\n",
                 path.c_str(), kSection, static_cast<unsigned long long>(size),
                 static_cast<unsigned long long>(offset), layout.bytes.size());
    return 1;
  }
  std::memcpy(exe.data() + offset, layout.bytes.data(), layout.bytes.size());
  PutU64(exe, at, layout.firstEntry);

  struct stat info {};
  const mode_t mode = ::stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0755;
  return Replace(path, exe, mode) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string_view(argv[1]) == "--list") return List(argv[2]);
  if (argc >= 3 && std::string_view(argv[1]) == "--reserve")
    return Reserve(argv[2], std::vector<std::string>(argv + 3, argv + argc));
  if (argc >= 2 && argv[1][0] != '-')
    return Pack(argv[1], std::vector<std::string>(argv + 2, argv + argc));
  std::fprintf(stderr,
               "usage: lumvale-pack --reserve OUT NAME=FILE...\n"
               "       lumvale-pack EXECUTABLE NAME=FILE...\n"
               "       lumvale-pack --list EXECUTABLE\n");
  return 2;
}
