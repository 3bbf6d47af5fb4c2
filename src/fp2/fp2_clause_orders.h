// The clause orders the FoxPro 2 renderer writes for the command families
// whose clauses the compiler stores in an order of its own. The compiler
// keeps no trace of the order the source used; each table gives the order
// the corpus sources use most, and where they disagree the documented
// syntax order. Words are the keyword-table words in full (alternatives by
// generation resolved). "" stands for the command's own operand (the table
// of USE, the message of WAIT). A run starts at its lead word (SAY, GET and
// EDIT of @, WINDOW of WAIT) or at the command word (lead ""); a word not
// in the run's table keeps its place behind the clause before it.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace kavex::fp2order {

struct Run {
  std::string_view Lead;
  std::span<const std::string_view> Order;
};

struct Family {
  std::uint8_t State = 0;  // normalised command code
  std::uint8_t First = 0;  // first clause code, 0 for any
  std::span<const Run> Runs;
  // Clauses that take no operand, and clauses that take one operand item
  // (commas continue an item); an operand after either starts the command's
  // own operand. Only families with an operand ("" in an order) list them.
  std::span<const std::string_view> Flags;
  std::span<const std::string_view> OneItem;
};

// Whether a family notes the command's own operand as a piece (it lists
// flags or one-item clauses); the others only note their clause words.
constexpr bool NotesOperands(const Family& family) {
  return !family.Flags.empty() || !family.OneItem.empty();
}

// DEFINE WINDOW is stored FROM TO | AT SIZE, FONT, STYLE, the flags (GROW
// FLOAT CLOSE ZOOM SHADOW), TITLE, FOOTER, MINIMIZE, FILL, the border,
// COLOR (73 2C F7 w 05 .. 28 .. D5 D3 DE DC 27 .. CD .. 0F). Hand-written
// programs write "FROM .. TO .. TITLE .. FOOTER .. DOUBLE NOFLOAT NOZOOM
// NOGROW SHADOW COLOR SCHEME n", the border before the flags as the
// documented syntax has it; the screen generator writes TITLE before FONT,
// as here, but its border after the flags (those lines stay apart).
inline constexpr std::string_view kWindowOrder[] = {
    "WINDOW", "FROM",     "TO",     "AT",      "SIZE",       "IN",       "SCREEN",
    "TITLE",  "FOOTER",   "FONT",   "STYLE",   "HALFHEIGHT", "DOUBLE",   "PANEL",
    "NONE",   "SYSTEM",   "FLOAT",  "NOFLOAT", "CLOSE",      "NOCLOSE",  "ZOOM",
    "NOZOOM", "GROW",     "NOGROW", "MDI",     "NOMDI",      "MINIMIZE", "NOMINIMIZE",
    "SHADOW", "NOSHADOW", "ICON",   "FILL",    "COLOR"};
inline constexpr Run kWindowRuns[] = {{"", kWindowOrder}};

// USE stores EXCLUSIVE (C9 at clause position 1) and IN before the table,
// ALIAS before INDEX (51 FB t 02 F7 a CE FB i). The sources write the table
// first, IN after it, INDEX before ALIAS, ALIAS before ORDER (the screen
// generator's "AGAIN ALIAS a ORDER t"), and the flags last.
inline constexpr std::string_view kUseOrder[] = {"",      "IN",        "AGAIN",  "INDEX",   "ALIAS",
                                                 "ORDER", "EXCLUSIVE", "SHARED", "NOUPDATE"};
inline constexpr Run kUseRuns[] = {{"", kUseOrder}};
inline constexpr std::string_view kUseFlags[] = {"AGAIN", "EXCLUSIVE", "SHARED", "NOUPDATE"};
inline constexpr std::string_view kUseOneItem[] = {"IN", "ALIAS"};

// WAIT stores its message after every clause (52 2C 3A FC msg FD). It is
// written after WINDOW [AT r, c] when WINDOW leads, else right after WAIT,
// and before NOWAIT, CLEAR and TIMEOUT as the documented syntax has it:
// "WAIT WINDOW 'x' NOWAIT", "WAIT ' ' TO x".
inline constexpr std::string_view kWaitOrder[] = {"",       "TO",    "WINDOW",  "AT",
                                                  "NOWAIT", "CLEAR", "NOCLEAR", "TIMEOUT"};
inline constexpr std::string_view kWaitWindowOrder[] = {"AT",    "",        "TO",     "NOWAIT",
                                                        "CLEAR", "NOCLEAR", "TIMEOUT"};
inline constexpr Run kWaitRuns[] = {{"", kWaitOrder}, {"WINDOW", kWaitWindowOrder}};
inline constexpr std::string_view kWaitFlags[] = {"WINDOW", "NOWAIT", "CLEAR", "NOCLEAR"};
inline constexpr std::string_view kWaitOneItem[] = {"TO", "AT", "TIMEOUT"};

// BROWSE stores NOOPTIMIZE, REST and FOR before FIELDS, the NO flags as
// NOMENU NOAPPEND NOEDIT NODELETE, then SAVE, KEY, IN. The sources write
// FIELDS first and the rest in the documented order.
inline constexpr std::string_view kBrowseOrder[] = {
    "FIELDS",    "FONT",       "STYLE",  "KEY",      "FOR",        "WHILE",     "COMPRESS",
    "FORMAT",    "FREEZE",     "LAST",   "NOINIT",   "LEDIT",      "REDIT",     "LPARTITION",
    "NOAPPEND",  "NODELETE",   "NOEDIT", "NOMODIFY", "NOCLEAR",    "NOFOLLOW",  "NOLGRID",
    "NORGRID",   "NOLINK",     "NOMENU", "NOWAIT",   "NOOPTIMIZE", "NOREFRESH", "NORMAL",
    "PARTITION", "PREFERENCE", "REST",   "SAVE",     "TIMEOUT",    "TITLE",     "VALID",
    "WHEN",      "WIDTH",      "WINDOW", "IN",       "COLOR"};
inline constexpr Run kBrowseRuns[] = {{"", kBrowseOrder}};

// SCATTER stores BLANK and MEMO before MEMVAR (5E 08 1B CF); the sources
// (the screen generator's "SCATTER MEMVAR MEMO BLANK" among them) write
// MEMVAR first and BLANK last.
inline constexpr std::string_view kScatterOrder[] = {"FIELDS", "MEMVAR", "MEMO", "TO", "BLANK"};
inline constexpr Run kScatterRuns[] = {{"", kScatterOrder}};

// SORT stores ON before TO (49 20 .. 28 FB f); the documented syntax and
// the sources have SORT TO f ON ...
inline constexpr std::string_view kSortOrder[] = {"TO",  "ON",    "ASCENDING", "DESCENDING",
                                                  "ALL", "NEXT",  "RECORD",    "REST",
                                                  "FOR", "WHILE", "FIELDS",    "NOOPTIMIZE"};
inline constexpr Run kSortRuns[] = {{"", kSortOrder}};

// @ ... SAY/GET/EDIT stores DEFAULT, FONT, STYLE, SIZE, FROM, RANGE,
// PICTURE, then DISABLE, VALID, WHEN, MESSAGE (04 .. CE F7 v 0E .. 40 .. 41
// .. E0 .. CF ..). The screen generator writes a SAY as SIZE, PICTURE,
// FONT, STYLE; a GET control as PICTURE, FROM, SIZE, RANGE, DEFAULT, FONT,
// STYLE, WHEN, VALID, MESSAGE, DISABLE; hand-written GETs have PICTURE
// before DEFAULT too. An EDIT region is SIZE, PICTURE, DEFAULT, FONT.
inline constexpr std::string_view kSayOrder[] = {"BITMAP", "SIZE",    "ISOMETRIC", "STRETCH",
                                                 "CENTER", "PICTURE", "FUNCTION",  "FONT",
                                                 "STYLE",  "COLOR"};
inline constexpr std::string_view kGetOrder[] = {
    "FUNCTION", "PICTURE", "FROM",  "SIZE",  "RANGE",   "DEFAULT", "FONT", "STYLE",
    "ENABLE",   "WHEN",    "VALID", "ERROR", "MESSAGE", "DISABLE", "COLOR"};
inline constexpr std::string_view kEditOrder[] = {
    "SIZE",     "FUNCTION", "PICTURE", "DEFAULT", "FONT",  "STYLE",   "SCROLL",  "TAB",  "NOTAB",
    "NOMODIFY", "ENABLE",   "WHEN",    "VALID",   "ERROR", "MESSAGE", "DISABLE", "COLOR"};
inline constexpr Run kAtRuns[] = {{"SAY", kSayOrder}, {"GET", kGetOrder}, {"EDIT", kEditOrder}};

inline constexpr std::uint8_t kStateAt = 4;
inline constexpr std::uint8_t kStateBrowse = 9;
inline constexpr std::uint8_t kStateSort = 0x49;
inline constexpr std::uint8_t kStateUse = 0x51;
inline constexpr std::uint8_t kStateWait = 0x52;
inline constexpr std::uint8_t kStateScatter = 0x5E;
inline constexpr std::uint8_t kStateDefine = 0x73;
inline constexpr std::uint8_t kFirstWindow = 0x2C;

inline constexpr Family kFamilies[] = {
    {kStateDefine, kFirstWindow, kWindowRuns, {}, {}},
    {kStateUse, 0, kUseRuns, kUseFlags, kUseOneItem},
    {kStateWait, 0, kWaitRuns, kWaitFlags, kWaitOneItem},
    {kStateBrowse, 0, kBrowseRuns, {}, {}},
    {kStateScatter, 0, kScatterRuns, {}, {}},
    {kStateSort, 0, kSortRuns, {}, {}},
    {kStateAt, 0, kAtRuns, {}, {}},
};

// The family of every normalised command code, looked up once per
// statement; nullptr where the clauses are written in their stored order.
inline constexpr std::array<const Family*, 256> kFamilyOfState = [] {
  std::array<const Family*, 256> table{};
  for (const Family& f : kFamilies)
    if (!table[f.State]) table[f.State] = &f;
  return table;
}();

}  // namespace kavex::fp2order

namespace kavex {

// The clause-order family of a normalised command code; nullptr when the
// command's clauses are written in the order they are stored.
inline const fp2order::Family* ClauseOrderOf(int state) {
  if (state < 0 || state >= static_cast<int>(fp2order::kFamilyOfState.size())) return nullptr;
  return fp2order::kFamilyOfState[static_cast<std::size_t>(state)];
}

}  // namespace kavex
