/*
 * Streams item lines to a callback and deletes the item a line names, ignoring failures, so an
 * item already gone is passed over.
 */
#include "bench/benchitems.h"

#include <windows.h>

#include <fstream>

std::string SystemFolder()
{
    char path[MAX_PATH] = {0};
    GetSystemDirectoryA(path, MAX_PATH);
    return path;
}

// One line of items.txt deleted with the plain Win32 calls.
void DeleteItem(const std::string& line)
{
    const std::string rest = line.substr(2);
    if (line[0] == 'F') {
        DeleteFileA(rest.c_str());
    } else if (line[0] == 'K') {
        // RegDeleteKeyA refuses a key that still has subkeys, so Sub goes before its parent.
        RegDeleteKeyA(HKEY_CURRENT_USER, (rest + "\\Sub").c_str());
        RegDeleteKeyA(HKEY_CURRENT_USER, rest.c_str());
    } else {
        const size_t tab = rest.find('\t');
        HKEY key = NULL;
        if (RegOpenKeyExA(HKEY_CURRENT_USER, rest.substr(0, tab).c_str(), 0, KEY_SET_VALUE, &key) == ERROR_SUCCESS) {
            RegDeleteValueA(key, rest.substr(tab + 1).c_str());
            RegCloseKey(key);
        }
    }
}

void ForEachItem(const std::string& folder, const std::function<void(const std::string&)>& visit)
{
    std::ifstream items(folder + "\\items.txt", std::ios::binary);
    std::string line;
    while (std::getline(items, line)) {
        // Shorter lines are skipped, so that substr(2) in DeleteItem leaves at least one
        // character.
        if (line.size() > 2)
            visit(line);
    }
}
