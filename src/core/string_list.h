#pragma once
// Singly linked lists of short texts (StringList) and of display-name and path pairs
// (NamePairList). A list is its head pointer; null is the empty list. Every node is its
// own AllocateBlock block. Positions count from 1.
#include <cstdint>
#include <memory>

namespace vq {

inline constexpr int kStringListTextCapacity = 255;  // characters, without the NUL

struct StringList {
  char text[kStringListTextCapacity + 1];  // NUL-terminated
  StringList* next;
};

// New node holding `text` in front of `head`; texts beyond 255 characters are cut. When no
// node can be had the old head comes back unchanged.
[[nodiscard]] StringList* PushStringListNode(StringList* head, const char* text);
// New node at the end; an empty list gets it as its head. Returns the (possibly new) head;
// on allocation failure the list is unchanged.
[[nodiscard]] StringList* AppendStringListNode(StringList* head, const char* text);
// Frees every node and leaves *head null.
void FreeStringList(StringList** head);
// Unlinks and frees `node` (compared by identity); nothing happens when it is not listed.
void RemoveStringListNode(StringList** head, StringList* node);
// First node whose text equals `text` exactly; its position is stored when asked and found.
[[nodiscard]] bool FindInStringList(const char* text, const StringList* head,
                                    std::int16_t* position = nullptr);
// First node whose whole text is a prefix of `text`; stores its position when found.
[[nodiscard]] bool FindPrefixInStringList(const char* text, const StringList* head,
                                          std::int16_t* position = nullptr);
// Copies the text of the n-th node into `destination` (room for 256 characters); the
// destination becomes empty and the result false when the list is shorter.
[[nodiscard]] bool GetStringListEntry(std::int16_t position, char* destination,
                                      const StringList* head);
// A new list of the distinct texts of a, then b, each pushed to the front when first seen,
// so the result holds them in reverse order of first appearance. Inputs are not changed.
[[nodiscard]] StringList* UnionStringLists(const StringList* a, const StringList* b);

// Owner of a whole list for local code.
struct StringListDeleter {
  void operator()(StringList* head) const noexcept { FreeStringList(&head); }
};
using StringListPtr = std::unique_ptr<StringList, StringListDeleter>;

inline constexpr int kNamePairCapacity = 259;  // characters of a name or a path, without the NUL

struct NamePairList {
  char name[kNamePairCapacity + 1];
  char path[kNamePairCapacity + 1];
  NamePairList* next;
};

// New node {name, path} in front; on allocation failure the old head comes back.
[[nodiscard]] NamePairList* PushNamePair(NamePairList* head, const char* path, const char* name);
// New node with an empty name and `path` at the end; returns the head.
[[nodiscard]] NamePairList* AppendNamePair(NamePairList* head, const char* path);
void FreeNamePairList(NamePairList** head);
// Compares `fileName` with the file-name part of each node's path, both lower-cased; at the
// first match copies the node's path (260 characters of room) and gives true, else empties
// the destination.
[[nodiscard]] bool FindPathByFileName(const char* fileName, char* destination,
                                      const NamePairList* head);
// As FindPathByFileName, copying the node's name; the position of the node, 0 when none.
[[nodiscard]] std::int16_t FindNameByFileName(const char* fileName, char* destination,
                                              const NamePairList* head);
[[nodiscard]] bool GetNthNameNode(std::int16_t position, char* destination,
                                  const NamePairList* head);
[[nodiscard]] bool GetNthNamePairPath(std::int16_t position, char* destination,
                                      const NamePairList* head);
// Position of the first node whose path equals `text` ignoring a-z case; 0 when none.
[[nodiscard]] std::int16_t FindInNamePairList(const char* text, const NamePairList* head);

struct NamePairListDeleter {
  void operator()(NamePairList* head) const noexcept { FreeNamePairList(&head); }
};
using NamePairListPtr = std::unique_ptr<NamePairList, NamePairListDeleter>;

}  // namespace vq
