// benchclient: a generated ZezurUvur client for the benchmark, and the floor
// it is measured against (without windows: this program loads no window
// library, as a bare loop would not; benchuifloor is the floor with them).
//
//   benchclient install FOLDER FILES ENTRIES
//       installs FILES files (a tenth in the SYSTEM folder, the rest in the
//       client's folder, registered under App Paths) and ENTRIES registry
//       entries (half key trees, half lists of four values), writes the
//       information file FOLDER\dizore.prg that lists them all, and
//       FOLDER\items.txt, the same items one a line for the floor
//   benchclient names FOLDER COUNT
//       installs one key with COUNT values and an information file with one
//       entry that lists all their names in one value-name list (and
//       FOLDER\items.txt), for the cost of a long list per name
//   benchclient floor FOLDER
//       deletes what FOLDER\items.txt lists with the plain Win32 calls, as
//       a bare loop would: the least a removal of those items can cost
//   benchclient left FOLDER
//       prints how many of the listed items are still there; exit code 1
//       unless none is
//   benchclient uninstall FOLDER
//       removes whatever of the generated client is left
#include <windows.h>

#include "bench/benchitems.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

const char kClientFolder[] = "C:\\Program Files\\Diziva\\ZezurUvur Bench";
const char kAppPaths[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\RurAzed.EXE";
const char kKeysRoot[] = "Software\\Diziva\\ZezurUvur Bench";
const int kValuesPerList = 4;

std::string Name(const char* stem, int i)
{
    char name[64];
    std::snprintf(name, sizeof name, "%s%05d", stem, i);
    return name;
}

void WriteFile(const std::string& path)
{
    HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
    if (h == INVALID_HANDLE_VALUE) {
        std::fprintf(stderr, "cannot write %s (%lu)\n", path.c_str(), GetLastError());
        std::exit(1);
    }
    DWORD written = 0;
    ::WriteFile(h, "bench", 5, &written, NULL);
    CloseHandle(h);
}

void SetValue(HKEY root, const std::string& subKey, const std::string& name, const std::string& data)
{
    HKEY key = NULL;
    if (RegCreateKeyExA(root, subKey.c_str(), 0, NULL, 0, KEY_SET_VALUE, NULL, &key, NULL) != ERROR_SUCCESS) {
        std::fprintf(stderr, "cannot create %s\n", subKey.c_str());
        std::exit(1);
    }
    RegSetValueExA(key, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(data.c_str()),
                   static_cast<DWORD>(data.size() + 1));
    RegCloseKey(key);
}

int Install(const std::string& folder, int files, int entries)
{
    const std::string system = SystemFolder();
    CreateDirectoryA("C:\\Program Files\\Diziva", NULL);
    CreateDirectoryA(kClientFolder, NULL);
    SetValue(HKEY_LOCAL_MACHINE, kAppPaths, "Path", kClientFolder);
    std::string systemList = "[ZezurUvur32 System Files]\r\n";
    std::string localList = "[ZezurUvur32 Local Files]\r\n";
    std::string registry = "[ZezurUvur32]\r\n";
    std::ofstream items(folder + "\\items.txt", std::ios::binary);
    const int systemFiles = files / 10;
    for (int i = 0; i < files; ++i) {
        const bool inSystem = i < systemFiles;
        const std::string name = Name("zubench", i) + ".dll";
        const std::string path = (inSystem ? system : std::string(kClientFolder)) + "\\" + name;
        WriteFile(path);
        (inSystem ? systemList : localList) += name + "=\r\n";
        items << "F " << path << "\n";
    }
    for (int i = 0; i < entries; ++i) {
        const std::string key = std::string(kKeysRoot) + "\\" + Name("Entry", i);
        if (i % 2 == 0) {
            SetValue(HKEY_CURRENT_USER, key + "\\Sub", "v", "bench");
            registry += "HKEY_CURRENT_USER\\" + key + "=\r\n";
            items << "K " << key << "\n";
        } else {
            std::string list;
            for (int v = 0; v < kValuesPerList; ++v) {
                const std::string value = Name("Value", v);
                SetValue(HKEY_CURRENT_USER, key, value, "bench");
                list += (v ? ";\"" : "\"") + value + "\"";
                items << "V " << key << "\t" << value << "\n";
            }
            registry += "HKEY_CURRENT_USER\\" + key + "=" + list + "\r\n";
        }
    }
    std::ofstream info(folder + "\\dizore.prg", std::ios::binary);
    info << systemList << localList << registry;
    return 0;
}

int InstallNames(const std::string& folder, int count)
{
    const std::string key = std::string(kKeysRoot) + "\\Names";
    HKEY hKey = NULL;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, key.c_str(), 0, NULL, 0, KEY_SET_VALUE, NULL, &hKey, NULL) !=
        ERROR_SUCCESS) {
        std::fprintf(stderr, "cannot create %s\n", key.c_str());
        return 1;
    }
    std::ofstream items(folder + "\\items.txt", std::ios::binary);
    std::string list;
    list.reserve(static_cast<size_t>(count) * 16);
    for (int i = 0; i < count; ++i) {
        const std::string name = Name("Name", i);
        RegSetValueExA(hKey, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>("bench"), 6);
        list += (i ? ";\"" : "\"") + name + "\"";
        items << "V " << key << "\t" << name << "\n";
    }
    RegCloseKey(hKey);
    std::ofstream info(folder + "\\dizore.prg", std::ios::binary);
    info << "[ZezurUvur32]\r\nHKEY_CURRENT_USER\\" << key << "=" << list << "\r\n";
    return 0;
}

// The floor: the same deletions with nothing around them.
int Floor(const std::string& folder)
{
    ForEachItem(folder, DeleteItem);
    return 0;
}

int Left(const std::string& folder)
{
    int left = 0;
    ForEachItem(folder, [&left](const std::string& line) {
        const std::string rest = line.substr(2);
        HKEY key = NULL;
        if (line[0] == 'F') {
            left += GetFileAttributesA(rest.c_str()) != INVALID_FILE_ATTRIBUTES;
        } else if (line[0] == 'K') {
            if (RegOpenKeyExA(HKEY_CURRENT_USER, rest.c_str(), 0, KEY_READ, &key) == ERROR_SUCCESS) {
                ++left;
                RegCloseKey(key);
            }
        } else {
            const size_t tab = rest.find('\t');
            if (RegOpenKeyExA(HKEY_CURRENT_USER, rest.substr(0, tab).c_str(), 0, KEY_READ, &key) == ERROR_SUCCESS) {
                left += RegQueryValueExA(key, rest.substr(tab + 1).c_str(), NULL, NULL, NULL, NULL) == ERROR_SUCCESS;
                RegCloseKey(key);
            }
        }
    });
    std::printf("%d\n", left);
    return left == 0 ? 0 : 1;
}

// Deletes a key with everything below it.
void DeleteTree(HKEY root, const std::string& subKey)
{
    HKEY key = NULL;
    if (RegOpenKeyExA(root, subKey.c_str(), 0, KEY_READ, &key) == ERROR_SUCCESS) {
        std::vector<std::string> children;
        char name[256];
        for (DWORD i = 0;; ++i) {
            DWORD cch = sizeof name;
            if (RegEnumKeyExA(key, i, name, &cch, NULL, NULL, NULL, NULL) != ERROR_SUCCESS)
                break;
            children.push_back(name);
        }
        RegCloseKey(key);
        for (const std::string& child : children)
            DeleteTree(root, subKey + "\\" + child);
    }
    RegDeleteKeyA(root, subKey.c_str());
}

int Uninstall(const std::string& folder)
{
    ForEachItem(folder, [](const std::string& line) {
        if (line[0] == 'F')
            DeleteFileA(line.substr(2).c_str());
    });
    DeleteTree(HKEY_CURRENT_USER, kKeysRoot);
    DeleteTree(HKEY_LOCAL_MACHINE, kAppPaths);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 5 && std::strcmp(argv[1], "install") == 0)
        return Install(argv[2], std::atoi(argv[3]), std::atoi(argv[4]));
    if (argc == 4 && std::strcmp(argv[1], "names") == 0)
        return InstallNames(argv[2], std::atoi(argv[3]));
    if (argc == 3 && std::strcmp(argv[1], "floor") == 0)
        return Floor(argv[2]);
    if (argc == 3 && std::strcmp(argv[1], "left") == 0)
        return Left(argv[2]);
    if (argc == 3 && std::strcmp(argv[1], "uninstall") == 0)
        return Uninstall(argv[2]);
    std::fprintf(stderr, "usage: benchclient install FOLDER FILES ENTRIES | names FOLDER COUNT | floor FOLDER | left FOLDER | uninstall FOLDER\n");
    return 2;
}
