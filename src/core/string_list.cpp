#include "core/string_list.h"

#include <cstring>

#include "core/memory_block.h"
#include "core/plain_text.h"

namespace vq {
namespace {

// Copies at most `capacity` characters of `text` and a NUL.
void CopyCut(char* destination, const char* text, std::size_t capacity) {
  std::size_t length = 0;
  if (text != nullptr) {
    while (length < capacity && text[length] != '\0') ++length;
    std::memcpy(destination, text, length);
  }
  destination[length] = '\0';
}

StringList* NewStringNode(const char* text) {
  auto* node = static_cast<StringList*>(AllocateBlock(sizeof(StringList)));
  if (node != nullptr) CopyCut(node->text, text, kStringListTextCapacity);
  return node;
}

template <typename Node>
const Node* NthNode(std::int16_t position, const Node* head) {
  if (position < 1) return nullptr;
  for (; head != nullptr; head = head->next) {
    if (--position == 0) return head;
  }
  return nullptr;
}

// The file name and extension of a path, without drive and folder.
const char* FileNamePart(const char* path) {
  const char* name = path;
  for (const char* c = path; *c != '\0'; ++c) {
    if (*c == '\\' || *c == '/' || *c == ':') name = c + 1;
  }
  return name;
}

template <typename Node>
void FreeNodes(Node** head) {
  if (head == nullptr) return;
  Node* node = *head;
  while (node != nullptr) {
    Node* next = node->next;
    FreeBlock(node);
    node = next;
  }
  *head = nullptr;
}

template <typename Node>
Node* AppendNode(Node* head, Node* node) {
  if (head == nullptr) return node;
  Node* last = head;
  while (last->next != nullptr) last = last->next;
  last->next = node;
  return head;
}

const NamePairList* FindByFileName(const char* fileName, const NamePairList* head,
                                   std::int16_t* position) {
  std::int16_t at = 0;
  for (; head != nullptr; head = head->next) {
    ++at;
    if (fileName != nullptr && EqualIgnoringCase(FileNamePart(head->path), fileName)) {
      *position = at;
      return head;
    }
  }
  return nullptr;
}

}  // namespace

StringList* PushStringListNode(StringList* head, const char* text) {
  StringList* node = NewStringNode(text);
  if (node == nullptr) return head;
  node->next = head;
  return node;
}

StringList* AppendStringListNode(StringList* head, const char* text) {
  StringList* node = NewStringNode(text);
  return node == nullptr ? head : AppendNode(head, node);
}

void FreeStringList(StringList** head) { FreeNodes(head); }

void RemoveStringListNode(StringList** head, StringList* node) {
  if (head == nullptr || node == nullptr) return;
  for (StringList** link = head; *link != nullptr; link = &(*link)->next) {
    if (*link == node) {
      *link = node->next;
      FreeBlock(node);
      return;
    }
  }
}

bool FindInStringList(const char* text, const StringList* head, std::int16_t* position) {
  if (text == nullptr) return false;
  std::int16_t at = 0;
  for (; head != nullptr; head = head->next) {
    ++at;
    if (std::strcmp(head->text, text) == 0) {
      if (position != nullptr) *position = at;
      return true;
    }
  }
  return false;
}

bool FindPrefixInStringList(const char* text, const StringList* head, std::int16_t* position) {
  if (text == nullptr) return false;
  std::int16_t at = 0;
  for (; head != nullptr; head = head->next) {
    ++at;
    if (std::strncmp(head->text, text, std::strlen(head->text)) == 0) {
      if (position != nullptr) *position = at;
      return true;
    }
  }
  return false;
}

bool GetStringListEntry(std::int16_t position, char* destination, const StringList* head) {
  if (destination == nullptr) return false;
  const StringList* node = NthNode(position, head);
  CopyCut(destination, node != nullptr ? node->text : "", kStringListTextCapacity);
  return node != nullptr;
}

StringList* UnionStringLists(const StringList* a, const StringList* b) {
  StringList* result = nullptr;
  for (const StringList* list : {a, b}) {
    for (const StringList* node = list; node != nullptr; node = node->next) {
      if (!FindInStringList(node->text, result)) result = PushStringListNode(result, node->text);
    }
  }
  return result;
}

NamePairList* PushNamePair(NamePairList* head, const char* path, const char* name) {
  auto* node = static_cast<NamePairList*>(AllocateBlock(sizeof(NamePairList)));
  if (node == nullptr) return head;
  CopyCut(node->name, name, kNamePairCapacity);
  CopyCut(node->path, path, kNamePairCapacity);
  node->next = head;
  return node;
}

NamePairList* AppendNamePair(NamePairList* head, const char* path) {
  auto* node = static_cast<NamePairList*>(AllocateBlock(sizeof(NamePairList)));
  if (node == nullptr) return head;
  CopyCut(node->path, path, kNamePairCapacity);
  return AppendNode(head, node);
}

void FreeNamePairList(NamePairList** head) { FreeNodes(head); }

bool FindPathByFileName(const char* fileName, char* destination, const NamePairList* head) {
  if (destination == nullptr) return false;
  std::int16_t position = 0;
  const NamePairList* node = FindByFileName(fileName, head, &position);
  CopyCut(destination, node != nullptr ? node->path : "", kNamePairCapacity);
  return node != nullptr;
}

std::int16_t FindNameByFileName(const char* fileName, char* destination, const NamePairList* head) {
  if (destination == nullptr) return 0;
  std::int16_t position = 0;
  const NamePairList* node = FindByFileName(fileName, head, &position);
  CopyCut(destination, node != nullptr ? node->name : "", kNamePairCapacity);
  return node != nullptr ? position : 0;
}

bool GetNthNameNode(std::int16_t position, char* destination, const NamePairList* head) {
  if (destination == nullptr) return false;
  const NamePairList* node = NthNode(position, head);
  CopyCut(destination, node != nullptr ? node->name : "", kNamePairCapacity);
  return node != nullptr;
}

bool GetNthNamePairPath(std::int16_t position, char* destination, const NamePairList* head) {
  if (destination == nullptr) return false;
  const NamePairList* node = NthNode(position, head);
  CopyCut(destination, node != nullptr ? node->path : "", kNamePairCapacity);
  return node != nullptr;
}

std::int16_t FindInNamePairList(const char* text, const NamePairList* head) {
  if (text == nullptr) return 0;
  std::int16_t at = 0;
  for (; head != nullptr; head = head->next) {
    ++at;
    if (EqualIgnoringCase(head->path, text)) return at;
  }
  return 0;
}

}  // namespace vq
