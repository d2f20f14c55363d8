#pragma once

#include <vector>

#include "os/CString.h"

// The character checks and whole-word functions that both formula calculators share. A blank is
// U+0020 only; a word character is, after upper-casing, a letter A-Z or a digit 0-9.

// The index of the first whole-word occurrence of name at or after `from`, compared without regard
// to case; -1 when none.
int FindWholeWordFrom(const CString& text, const CString& name, std::size_t from);
int FindWholeWord(const CString& text, const CString& name);
// Occurrences found one at a time in a copy, each erased before the next search.
int CountWholeWord(CString text, const CString& name);
// Replaces the first whole-word occurrence until none is left: the replacement must not hold name.
void ReplaceWholeWord(CString& text, const CString& name, const CString& replacement);

// The result files keep braces out of element names.
void EncodeBraces(CString& text);
void DecodeBraces(CString& text);

// "%c" of the character; the character 0 gives the empty text.
CString CharToWStr(wchar_t c);
// The nearest non-blank character before (after) the index; 0 when there is none.
wchar_t PrevNonBlankChar(long long index, const CString& text);
wchar_t NextNonBlankChar(long long index, const CString& text);
// The neighbours a '-' (first) or a '+', '*', '/' (second) may have.
bool IsOperatorContextValid(long long index, const CString& text);
bool IsOperatorContextValid2(long long index, const CString& text);

double FractionalPart(double x);
bool IsFormulaDelimiter(wchar_t c);
int CountChar(const CString& text, wchar_t c);
// Digits and '.' only; true for the empty text.
bool IsNumberText(const CString& text);
int FirstDigitIndex(const CString& text);
// A display text that must be bracketed beside '*' or '/': balanced and holding '+' or '-'.
bool NeedsParentheses(const CString& text);

// Puts the (name, display text, value text) triples into the display text and the evaluated text,
// one occurrence in each per round, until the evaluated text holds the name no more. Each
// occurrence is replaced once, so a value text holding its own name cannot loop. False, with both
// texts as they were, when the list does not hold whole triples.
bool SubstituteVariables(CString& display, CString& evaluated, const std::vector<CString>& variables);
