// What the options reference adds to the option catalogue: the subjects the page groups the
// options under, and notes on options and values the catalogue leaves undescribed or that this
// build serves in its own way.
#pragma once

#include <stddef.h>

struct OptionSubject {
  const char *title;
  const char *summary;
};

extern const OptionSubject optionSubjects[];
extern const size_t numOptionSubjects;

// The index into optionSubjects of the subject an option belongs to.
size_t optionSubjectOf(const char *name);

// The note of an option (Markdown paragraphs or list items), NULL when it has none.
const char *optionReferenceNote(const char *name);
