// The items of a generated client as items.txt lists them, one a line:
// "F path" a file, "K key" a key tree under HKEY_CURRENT_USER (one subkey
// deep), "V key<TAB>name" a value. Shared by the benchmark's client and its
// floors.
#pragma once

#include <functional>
#include <string>

// The Windows SYSTEM folder, as the program finds it.
std::string SystemFolder();

// Calls visit with each line of FOLDER\items.txt as it is read (none when
// there is no such file): the floor holds no list of its own.
void ForEachItem(const std::string& folder, const std::function<void(const std::string&)>& visit);

// Deletes the item of one line with the plain Win32 calls, as a bare loop
// would.
void DeleteItem(const std::string& line);
