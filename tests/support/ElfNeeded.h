#pragma once
// What a built program asks the dynamic loader for, read from its file: checks that a library
// stays out of a program's link.
#include <elf.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace tbtest {

// The DT_NEEDED names of an ELF64 file, or nothing with error set when it cannot be read as one.
inline std::vector<std::string> NeededLibraries(const std::filesystem::path& path,
                                                std::string& error) {
    std::ifstream in(path, std::ios::binary);
    auto readAt = [&](std::uint64_t offset, void* out, std::size_t size) {
        in.seekg(static_cast<std::streamoff>(offset));
        in.read(static_cast<char*>(out), static_cast<std::streamsize>(size));
        return static_cast<bool>(in);
    };
    const auto fileSize = std::filesystem::file_size(path);
    Elf64_Ehdr eh{};
    if (!readAt(0, &eh, sizeof eh) || std::memcmp(eh.e_ident, ELFMAG, SELFMAG) != 0 ||
        eh.e_ident[EI_CLASS] != ELFCLASS64 || eh.e_shentsize != sizeof(Elf64_Shdr)) {
        error = "not an ELF64 file";
        return {};
    }
    std::vector<Elf64_Shdr> sections(eh.e_shnum);
    if (!readAt(eh.e_shoff, sections.data(), sections.size() * sizeof(Elf64_Shdr))) {
        error = "section table cut short";
        return {};
    }
    std::vector<std::string> out;
    for (const Elf64_Shdr& s : sections) {
        if (s.sh_type != SHT_DYNAMIC) continue;
        if (s.sh_link >= sections.size() || s.sh_offset + s.sh_size > fileSize ||
            sections[s.sh_link].sh_offset + sections[s.sh_link].sh_size > fileSize) {
            error = "dynamic section out of range";
            return {};
        }
        std::vector<Elf64_Dyn> dyn(s.sh_size / sizeof(Elf64_Dyn));
        std::string strings(sections[s.sh_link].sh_size, '\0');
        if (!readAt(s.sh_offset, dyn.data(), dyn.size() * sizeof(Elf64_Dyn)) ||
            !readAt(sections[s.sh_link].sh_offset, strings.data(), strings.size())) {
            error = "dynamic section unreadable";
            return {};
        }
        for (const Elf64_Dyn& d : dyn)
            if (d.d_tag == DT_NEEDED && d.d_un.d_val < strings.size())
                out.emplace_back(strings.c_str() + d.d_un.d_val);
    }
    return out;
}

}  // namespace tbtest
