// The built program's image, read from its file (CLEANUP_EXE): its load
// configuration tells Windows to take the libraries that the program's
// imports import from the system folder only, and claims nothing else.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstddef>
#include <cstring>
#include <string>

#include "support/scratch.h"

namespace {

// A field of type T at offset of the image's bytes; 0 beyond its end.
template <typename T> T At(const std::string& image, size_t offset)
{
    T value = 0;
    if (offset <= image.size() && sizeof value <= image.size() - offset)
        std::memcpy(&value, image.data() + offset, sizeof value);
    return value;
}

// Where the bytes of an address relative to the image (an RVA) lie in
// its file; 0 when no section holds them.
size_t FileOffsetOf(const std::string& image, size_t sectionTable, WORD sections, DWORD rva)
{
    for (WORD i = 0; i < sections; ++i) {
        IMAGE_SECTION_HEADER section;
        const size_t at = sectionTable + i * sizeof section;
        if (at + sizeof section > image.size())
            return 0;
        std::memcpy(&section, image.data() + at, sizeof section);
        if (rva >= section.VirtualAddress && rva < section.VirtualAddress + section.SizeOfRawData)
            return section.PointerToRawData + (rva - section.VirtualAddress);
    }
    return 0;
}

// The image's load configuration as its directory gives it.
struct LoadConfiguration {
    bool is64 = false;
    DWORD directorySize = 0;
    size_t offset = 0;   // in the file; 0 when the image has none
};

LoadConfiguration FindLoadConfiguration(const std::string& image)
{
    LoadConfiguration config;
    const LONG pe = At<LONG>(image, offsetof(IMAGE_DOS_HEADER, e_lfanew));
    EXPECT_EQ(static_cast<DWORD>(IMAGE_NT_SIGNATURE), At<DWORD>(image, pe)) << "not a PE image";
    const size_t fileHeader = pe + sizeof(DWORD);
    const WORD sections = At<WORD>(image, fileHeader + offsetof(IMAGE_FILE_HEADER, NumberOfSections));
    const size_t optional = fileHeader + sizeof(IMAGE_FILE_HEADER);
    const size_t sectionTable =
        optional + At<WORD>(image, fileHeader + offsetof(IMAGE_FILE_HEADER, SizeOfOptionalHeader));
    config.is64 = At<WORD>(image, optional) == IMAGE_NT_OPTIONAL_HDR64_MAGIC;
    const size_t directories = optional + (config.is64 ? offsetof(IMAGE_OPTIONAL_HEADER64, DataDirectory)
                                                       : offsetof(IMAGE_OPTIONAL_HEADER32, DataDirectory));
    const size_t entry = directories + IMAGE_DIRECTORY_ENTRY_LOAD_CONFIG * sizeof(IMAGE_DATA_DIRECTORY);
    const DWORD rva = At<DWORD>(image, entry + offsetof(IMAGE_DATA_DIRECTORY, VirtualAddress));
    config.directorySize = At<DWORD>(image, entry + offsetof(IMAGE_DATA_DIRECTORY, Size));
    config.offset = rva ? FileOffsetOf(image, sectionTable, sections, rva) : 0;
    return config;
}

// The fields the tests look at, from either width of the structure.
struct LoadConfigurationFields {
    DWORD size;
    WORD dependentLoadFlags;   // winnt.h's Reserved1
    ULONGLONG securityCookie;
    ULONGLONG handlerTable;
    ULONGLONG handlerCount;
};

template <typename Directory> LoadConfigurationFields ReadFields(const std::string& image, size_t offset)
{
    Directory directory = {};
    if (offset + sizeof directory <= image.size())
        std::memcpy(&directory, image.data() + offset, sizeof directory);
    return {directory.Size, directory.Reserved1, directory.SecurityCookie, directory.SEHandlerTable,
            directory.SEHandlerCount};
}

std::string ProgramImage()
{
    const std::string program = WindowsPathFromEnv("CLEANUP_EXE");
    EXPECT_FALSE(program.empty()) << "set CLEANUP_EXE";
    return ReadTextFile(program);
}

// The load configuration's fields, of the image's own width.
LoadConfigurationFields ReadLoadConfiguration(const std::string& image, const LoadConfiguration& config)
{
    return config.is64 ? ReadFields<IMAGE_LOAD_CONFIG_DIRECTORY64>(image, config.offset)
                       : ReadFields<IMAGE_LOAD_CONFIG_DIRECTORY32>(image, config.offset);
}

} // namespace

// DependentLoadFlags is LOAD_LIBRARY_SEARCH_SYSTEM32, and the structure is
// as long as its own width says. A 32-bit image's directory says 64 bytes,
// as Windows XP insists on, which still holds DependentLoadFlags.
TEST(ProgramImage, LoadConfigurationTakesDependentLibrariesFromTheSystemFolder)
{
    const std::string image = ProgramImage();
    const LoadConfiguration config = FindLoadConfiguration(image);
    ASSERT_NE(0u, config.offset) << "the image has no load configuration";
    const LoadConfigurationFields fields = ReadLoadConfiguration(image, config);
    EXPECT_EQ(0x800u, fields.dependentLoadFlags);
    if (config.is64) {
        EXPECT_EQ(sizeof(IMAGE_LOAD_CONFIG_DIRECTORY64), fields.size);
        EXPECT_EQ(sizeof(IMAGE_LOAD_CONFIG_DIRECTORY64), config.directorySize);
    } else {
        EXPECT_EQ(sizeof(IMAGE_LOAD_CONFIG_DIRECTORY32), fields.size);
        EXPECT_EQ(64u, config.directorySize);
        EXPECT_GE(config.directorySize, offsetof(IMAGE_LOAD_CONFIG_DIRECTORY32, Reserved1) + sizeof(WORD));
    }
}

// Nothing else is claimed: no security cookie for the loader to set, and no
// table of safe exception handlers, which on x86 would make Windows refuse
// every handler it does not list.
TEST(ProgramImage, LoadConfigurationClaimsNoCookieAndNoHandlerTable)
{
    const std::string image = ProgramImage();
    const LoadConfiguration config = FindLoadConfiguration(image);
    ASSERT_NE(0u, config.offset) << "the image has no load configuration";
    const LoadConfigurationFields fields = ReadLoadConfiguration(image, config);
    EXPECT_EQ(0u, fields.securityCookie);
    EXPECT_EQ(0u, fields.handlerTable);
    EXPECT_EQ(0u, fields.handlerCount);
}

// The header's checksum was made anew after the directory was set: the
// system's own reckoning of the file agrees with it.
TEST(ProgramImage, ChecksumFitsTheImage)
{
    const std::string program = WindowsPathFromEnv("CLEANUP_EXE");
    ASSERT_FALSE(program.empty()) << "set CLEANUP_EXE";
    typedef DWORD(WINAPI * MapFileAndCheckSumFn)(PCSTR, PDWORD, PDWORD);
    HMODULE imagehlp = LoadLibraryExA("imagehlp.dll", NULL, LOAD_LIBRARY_SEARCH_SYSTEM32);
    ASSERT_TRUE(imagehlp) << Win32ErrorText(GetLastError());
    const MapFileAndCheckSumFn mapAndSum = reinterpret_cast<MapFileAndCheckSumFn>(
        reinterpret_cast<void*>(GetProcAddress(imagehlp, "MapFileAndCheckSumA")));
    ASSERT_TRUE(mapAndSum);
    DWORD stored = 0;
    DWORD computed = 0;
    EXPECT_EQ(0u, mapAndSum(program.c_str(), &stored, &computed));
    EXPECT_NE(0u, stored);
    EXPECT_EQ(computed, stored);
    FreeLibrary(imagehlp);
}
