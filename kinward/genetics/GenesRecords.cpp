/*
 * Resets groups of workspace lists to the one-element empty form, never to zero elements.
 */
#include "genetics/GenesRecords.h"

namespace genetics {

void GenesLists::emptyDecisions() {
  pairIDs = {""};
  pairOffspring = {0};
  cullIDs = {""};
}

void GenesLists::emptyPending() {
  addedIDs = {""};
  removedIDs = {""};
  editedIDs = {""};
}

void GenesLists::emptyDeselected() {
  deselected1 = {""};
  deselected2 = {""};
  deselected3 = {""};
  deselected4 = {""};
}

}  // namespace genetics
