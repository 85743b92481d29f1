// Where the library keeps its files, and a few platform answers. Data: $XDG_DATA_HOME/Zevrin/Pocketa/DDC/
// (private, made on demand). The preset, descriptor-block and monitor-definition folders come from
// that folder unless "ProductDataHome"/"ProductDataLeaf" name an existing absolute folder.
#ifndef MERIDEL_FOLDERS_H
#define MERIDEL_FOLDERS_H

#include <cstddef>
#include <string>

namespace meridel {

// Buffers follow the C shape of the callers: size includes the terminator; a result that does
// not fit is refused (false / empty buffer), never cut.
bool getAppSupportFolder(char* buffer, size_t size);
bool getPocketaDataFolder(char* buffer, size_t size);
bool getPocketaFilePath(char* buffer, size_t size, const char* fileName);
std::string pocketaDataFolder();
std::string pocketaFilePath(const std::string& fileName);

void GetPlatformBaseName(std::string& out);
void GetBaseName(std::string& out);
void GetPresetGroupPath(std::string& out);
void GetPresetPath(std::string& out);
void GetDSDBPath(std::string& out);
void GetMonitorProfilePath(std::string& out);
void ConvertPresetNameToFileName(const char* presetName, std::string& out);
// A preset of a group: the group's folder in the preset group path, then the preset's name; empty
// when either is not a plain name.
void ConvertPresetWithGroupNameToFileName(const char* presetName, const char* group, std::string& out);

const char* SetPersistantPresetGroup(const char* text);
const char* GetPersistantPresetGroup();
const char* SetPersistantPresetSource(const char* text);
const char* GetPersistantPresetSource();

// Follows symbolic links (at most 40) in place; false when the path names nothing or the chain
// does not end.
bool fixPathSymLinksToBinary(std::string& path);
bool getBundleResourcesPath(std::string& out);

const char* GetDELIM();
int GetOSType();
bool OSIsXPDerivative();

// A file name from monitor or file text: characters outside [A-Za-z0-9 _.-] become "_"; empty
// for "", "." and "..". Never a path.
std::string safeFileName(const std::string& text);
// folder + name when the name is a safe plain name and the result stays inside folder; else empty.
std::string pathInsideFolder(const std::string& folder, const std::string& name);

// Writes the bytes to a temporary file in path's folder and renames it over path, so a failed
// write never leaves a half-written file in place of a good one.
bool writeFileAtomically(const std::string& path, const void* bytes, size_t length);
// Reads at most limit bytes; false when the file cannot be opened.
bool readFileUpTo(const std::string& path, size_t limit, std::string& out);

} // namespace meridel

#endif
