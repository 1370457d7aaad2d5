#pragma once
// Lists of owned plain pointers, as the level keeps its objects.
#include <algorithm>
#include <vector>

// Deletes that one element and takes it out of the list.
template <class T>
void deleteElement(std::vector<T*>& list, T* element) {
  auto found = std::find(list.begin(), list.end(), element);
  if (found == list.end()) return;
  list.erase(found);
  delete element;
}

// Deletes every element, front first, and empties the list.
template <class T>
void deleteAll(std::vector<T*>& list) {
  std::vector<T*> doomed;
  doomed.swap(list);
  for (T* element : doomed) delete element;
}

// The owned lists of buttons and the level's objects, deleted through their
// virtual destructors.
template <class T>
void deleteOwnedList(std::vector<T*>& list) {
  deleteAll(list);
}
