// The MPS reader: a linear, quadratic or quadratically constrained model read from an MPS file
// into an empty model, through the public model-building calls. Fields are found by white space,
// or by the fixed columns in files whose lines need them (blank set names, names with blanks).
// A pre-scan records where each section starts; each section is then read from its position, so
// only regular files are read. The model ends at ENDATA.
#include <float.h>
#include <math.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>

#include <algorithm>
#include <new>
#include <string>
#include <vector>

#include "api/frame.h"
#include "api/mps_names.h"
#include "core/lifecycle.h"
#include "core/log.h"

namespace {

// Results of the reader (its own small codes, not the library's return codes).
constexpr int kMpsRead = 0;
constexpr int kMpsNotEmpty = 8;
constexpr int kMpsCallFailed = 16;
constexpr int kMpsRefused = 32;

constexpr int kTokenBytes = 128;   // names and tokens up to 127 characters
constexpr int kMaxFields = 6;      // fields kept per line; more are only counted

// Fields of a line: runs of characters other than blanks and tabs, up to the line end.
struct Fields {
  int count = 0;
  bool tooLong = false;  // some run does not fit a token buffer
  char token[kMaxFields][kTokenBytes];
  const char *operator[](int k) const { return k < count && k < kMaxFields ? token[k] : ""; }
};

bool isBlank(char c) { return c == ' ' || c == '\t'; }
bool isLineEnd(char c) { return c == '\n' || c == '\r' || c == '\0'; }

void splitFields(const char *line, Fields *f) {
  f->count = 0;
  f->tooLong = false;
  const char *p = line;
  while (true) {
    while (isBlank(*p)) p++;
    if (isLineEnd(*p)) break;
    const char *start = p;
    while (!isBlank(*p) && !isLineEnd(*p)) p++;
    const size_t length = static_cast<size_t>(p - start);
    if (length >= static_cast<size_t>(kTokenBytes)) f->tooLong = true;
    if (f->count < kMaxFields) {
      const size_t kept = length < kTokenBytes - 1 ? length : kTokenBytes - 1;
      memcpy(f->token[f->count], start, kept);
      f->token[f->count][kept] = '\0';
    }
    f->count++;
  }
}

// The fields of the fixed-column form, as first and last column (counted from 1): a type code,
// then names and values. Names may hold blanks there, and a set name may be left blank.
constexpr int kFixedFields = 6;
constexpr int kFixedStart[kFixedFields] = {2, 5, 15, 25, 40, 50};
constexpr int kFixedEnd[kFixedFields] = {3, 12, 22, 36, 47, 61};

// Reads line by the fixed columns; false when it does not fit them (a character other than a
// blank between or after the fields, or a tab). The fields, trimmed, are given in the order of
// the free form: from the type code when there is one, else from the first name, up to the
// last field that is not blank; a blank field inside gives an empty token.
bool splitFixedFields(const char *line, Fields *f) {
  f->count = 0;
  f->tooLong = false;
  const size_t length = strcspn(line, "\n\r");
  int field = -1;  // the field of the column at hand, or -1 between fields
  for (size_t k = 0; k < length; k++) {
    const int column = static_cast<int>(k) + 1;
    while (field + 1 < kFixedFields && column >= kFixedStart[field + 1]) field++;
    const bool inside = field >= 0 && column <= kFixedEnd[field];
    if (line[k] == '\t' || (!inside && line[k] != ' ')) return false;
  }
  std::string value[kFixedFields];
  int last = -1;
  for (int k = 0; k < kFixedFields; k++) {
    const size_t start = static_cast<size_t>(kFixedStart[k] - 1);
    if (start >= length) break;
    const size_t end = std::min(length, static_cast<size_t>(kFixedEnd[k]));
    value[k].assign(line + start, end - start);
    value[k].erase(0, value[k].find_first_not_of(' '));
    value[k].erase(value[k].find_last_not_of(' ') + 1);
    if (!value[k].empty()) last = k;
  }
  for (int k = value[0].empty() ? 1 : 0; k <= last; k++) {
    memcpy(f->token[f->count], value[k].c_str(), value[k].size() + 1);
    f->count++;
  }
  return true;
}

bool isNumber(const char *token) {
  char *end = nullptr;
  strtod(token, &end);
  return token[0] != '\0' && *end == '\0';
}

enum class LineKind { Header, Data, Empty, Comment, Other };

LineKind kindOf(const char *line) {
  const char c = line[0];
  if (isBlank(c)) return LineKind::Data;
  if (strcmp(line, "\n") == 0 || strcmp(line, "\r\n") == 0 || strcmp(line, "\r") == 0)
    return LineKind::Empty;
  if (c == '*' || c == '#') return LineKind::Comment;
  if (c == '\r' || c == '\n' || c == '\0') return LineKind::Other;
  return LineKind::Header;
}

enum Section {
  kObjsense, kRows, kColumns, kRhs, kRanges, kBounds, kQuadObj, kQcMatrix, kNumSections
};

// Row types; any other type word makes an equality row.
enum RowType : char { kRowE, kRowL, kRowG, kRowN };

RowType rowTypeOf(const char *word) {
  if (strcmp(word, "L") == 0) return kRowL;
  if (strcmp(word, "G") == 0) return kRowG;
  if (strcmp(word, "N") == 0) return kRowN;
  return kRowE;
}

// Bound types that need no value field.
bool boundWithoutValue(const char *type) {
  for (const char *code : {"MI", "PL", "FR", "BV"})
    if (strncmp(type, code, 2) == 0) return true;
  return false;
}

// Whether the fields of a data line are what its section holds: their number, the names that
// must be given (only set names may be blank) and numbers where values stand.
bool fieldsFit(Section section, const Fields &f) {
  auto named = [&](int k) { return f[k][0] != '\0'; };
  auto pairs = [&](int first) {  // row, value [, row, value] from field first
    if (f.count != first + 2 && f.count != first + 4) return false;
    for (int k = first; k < f.count; k += 2)
      if (!named(k) || !isNumber(f[k + 1])) return false;
    return true;
  };
  switch (section) {
    case kRows: return f.count == 2 && named(0) && named(1);
    case kColumns:
      if (strcmp(f[1], "'MARKER'") == 0) return f.count == 3 || f.count == 5;
      return named(0) && pairs(1);
    case kRhs:
    case kRanges: return pairs(1);
    case kBounds:
      if (!named(0) || !named(2)) return false;
      return f.count == 4 ? isNumber(f[3]) : f.count == 3 && boundWithoutValue(f[0]);
    case kQuadObj:
    case kQcMatrix: return f.count == 3 && named(0) && named(1) && isNumber(f[2]);
    default: return true;
  }
}

// Reads a file line by line, each line whole with its line end: a line feed, a carriage return
// and line feed, or a carriage return alone. Counts the bytes read, so the position of each line
// is known without asking the file.
class LineReader {
 public:
  explicit LineReader(FILE *file) : file_(file) {}

  bool seek(long pos) {
    if (fseek(file_, pos, SEEK_SET) != 0) return false;
    offset_ = pos;
    return true;
  }
  // Reads the next line; false at the end of the file (or on a read error).
  bool next() {
    line_.clear();
    int c;
    while ((c = getc_unlocked(file_)) != EOF) {
      line_.push_back(static_cast<char>(c));
      if (c == '\n') break;
      if (c == '\r') {
        const int following = getc_unlocked(file_);
        if (following == '\n')
          line_.push_back('\n');
        else if (following != EOF)
          ungetc(following, file_);
        break;
      }
    }
    offset_ += static_cast<long>(line_.size());
    return !line_.empty();
  }
  // The line read last, ended by a NUL byte (a NUL byte inside ends it early for the fields).
  const char *line() const { return line_.c_str(); }
  // The position after the line read last.
  long offset() const { return offset_; }

 private:
  FILE *file_;
  std::string line_;
  long offset_ = 0;
};

struct FileCloser {
  FILE *file;
  ~FileCloser() {
    if (file) fclose(file);
  }
};

class MpsReader {
 public:
  MpsReader(OBX_context *ctx, const char *filename, FILE *file)
      : ctx_(ctx), filename_(filename), file_(file), in_(file) {}

  // The file's own open-failure message; a read error (or a file that is not a regular one)
  // ends the call as a file that cannot be opened.
  static int refuseFile(OBX_context *ctx, const char *name) {
    logPrintf(ctx, "ERROR: file %s not found.\n", name);
    return kMpsRefused;
  }

  int read() {
    int rc;
    if ((rc = scanSections()) != 0) return rc;
    if ((rc = readObjSense()) != 0) return rc;
    if ((rc = readRows()) != 0) return rc;
    if ((rc = countColumns()) != 0) return rc;
    if ((rc = readRhs()) != 0) return rc;
    setConstraintBounds();
    if ((rc = readColumns()) != 0) return rc;
    setNames();
    if ((rc = readBounds()) != 0) return rc;
    if ((rc = readRanges()) != 0) return rc;
    if ((rc = readQuadObj()) != 0) return rc;
    return readQcMatrix();
  }

 private:
  // The fields of a data line of section: in a file that needs the fixed columns, by them where
  // they give the section's fields (a marker line, say, may stand elsewhere), else by white space.
  void readFields(int section, const char *line, Fields *f) const {
    if (fixedColumns_ && splitFixedFields(line, f) && fieldsFit(static_cast<Section>(section), *f))
      return;
    splitFields(line, f);
  }

  // rc, or the file refusal when the pass stopped on a read error rather than at the end.
  int endPass(int rc) { return ferror(file_) ? refuseFile(ctx_, filename_) : rc; }

  // Calls body(line, fields, copy) for each data line of every copy of the section, in file
  // order (none when the section is absent); empty lines are skipped, any other line ends a copy.
  // Returns the first nonzero result of body.
  template <class Body>
  int forEachDataLine(int section, Body &&body) {
    for (const SectionCopy &copy : copies_[section]) {
      if (!in_.seek(copy.pos)) return refuseFile(ctx_, filename_);
      while (in_.next()) {
        const char *line = in_.line();
        const LineKind kind = kindOf(line);
        // A comment inside a section leaves the section going: ending it there would drop the
        // data lines after it.
        if (kind == LineKind::Empty || kind == LineKind::Comment) continue;
        if (kind != LineKind::Data) break;
        Fields f;
        readFields(section, line, &f);
        const int rc = body(line, f, copy);
        if (rc != 0) return rc;
      }
      if (ferror(file_)) return refuseFile(ctx_, filename_);
    }
    return 0;
  }

  // Records where each copy of each section starts, up to ENDATA: what follows it is not part of
  // the model. Decides whether the file needs the fixed columns: it does when a data line does
  // not give its section's fields by white space but does by the columns.
  int scanSections() {
    long lineNumber = 0;
    bool seenQc = false;
    int lastHeader = -1;
    int current = -1;  // the section of the data lines at hand
    while (true) {
      const long start = in_.offset();
      if (!in_.next()) break;
      const char *line = in_.line();
      lineNumber++;
      const LineKind kind = kindOf(line);
      if (kind != LineKind::Header && kind != LineKind::Data) continue;  // comments: any text
      Fields f;
      splitFields(line, &f);
      if (f.tooLong) {
        logPrintf(ctx_, "ERROR: Line %ld of MPS file %s has a field longer than %d characters.\n",
                  lineNumber, filename_, kTokenBytes - 1);
        return kMpsRefused;
      }
      if (kind == LineKind::Data) {
        Fields fixed;
        if (current >= 0 && !fixedColumns_ && !fieldsFit(static_cast<Section>(current), f) &&
            splitFixedFields(line, &fixed) && fieldsFit(static_cast<Section>(current), fixed))
          fixedColumns_ = true;
        continue;
      }
      const char *key = f[0];
      if (strcmp(key, "ENDATA") == 0 || strcmp(key, "END") == 0) break;
      const long after = in_.offset();
      int section = -1;
      if (strcmp(key, "NAME") == 0) {
        section = -1;
      } else if (strcmp(key, "OBJSENSE") == 0) {
        objsensePos_ = start;
        section = kObjsense;
      } else if (strcmp(key, "ROWS") == 0) {
        copies_[section = kRows].push_back({after, false});
      } else if (strcmp(key, "COLUMNS") == 0) {
        copies_[section = kColumns].push_back({after, false});
      } else if (strcmp(key, "RHS") == 0) {
        copies_[section = kRhs].push_back({after, false});
      } else if (strcmp(key, "RANGES") == 0) {
        copies_[section = kRanges].push_back({after, false});
      } else if (strcmp(key, "BOUNDS") == 0) {
        copies_[section = kBounds].push_back({after, false});
      } else if (strcmp(key, "QUADOBJ") == 0 || strcmp(key, "QMATRIX") == 0) {
        copies_[section = kQuadObj].push_back({after, strcmp(key, "QMATRIX") == 0});
      } else if (strcmp(key, "QCMATRIX") == 0) {
        section = kQcMatrix;
        if (seenQc && lastHeader != kQcMatrix) {
          logPrintf(ctx_, "ERROR: Quadratic constraints must be contiguously specified\n");
          logPrintf(ctx_, "       in MPS file for the Ombrix MPS reader.\n");
          return kMpsRefused;
        }
        if (!seenQc) qcMatrixPos_ = start;
        seenQc = true;
      } else {
        logPrintf(ctx_, "ERROR: MPS flag %s is not supported by Ombrix.\n", key);
        return kMpsRefused;
      }
      lastHeader = current = section;
    }
    return endPass(0);
  }

  int readObjSense() {
    if (objsensePos_ < 0) return 0;
    if (!in_.seek(objsensePos_) || !in_.next()) return endPass(kMpsRefused);
    Fields f;
    splitFields(in_.line(), &f);
    std::string sense;
    if (f.count == 2) {
      sense = f[1];
    } else {
      if (!in_.next()) return endPass(kMpsRefused);
      splitFields(in_.line(), &f);
      sense = f[0];
    }
    if (sense == "MAX" || sense == "MAXIMIZE") {
      if (OB_set_obj_goal(ctx_, 1) != 0)
        logPrintf(ctx_, "WARNING: fail to load objective sense. Set as MINIMIZE");
    }
    return 0;
  }

  int readRows() {
    std::vector<std::string> names;
    std::vector<char> types;
    int rc = forEachDataLine(kRows, [&](const char *line, const Fields &f, const SectionCopy &) {
      if (!fieldsFit(kRows, f)) {
        logPrintf(ctx_, "ERROR: Incorrect row in MPS file: %s\n", line);
        return kMpsRefused;
      }
      const RowType type = rowTypeOf(f[0]);
      if (type == kRowN && !haveObjective_) {
        objName_ = f[1];
        haveObjective_ = true;
      }
      names.emplace_back(f[1]);
      types.push_back(type);
      return 0;
    });
    if (rc != 0) return rc;
    // Rows named like the objective row are passed over; all others are constraints in order.
    int64_t count = 0;
    for (const std::string &name : names)
      if (!isObjective(name.c_str())) count++;
    if (count > INT32_MAX) {
      logPrintf(ctx_, "ERROR: MPS file %s has too many rows.\n", filename_);
      return kMpsRefused;
    }
    if (OB_add_cons(ctx_, static_cast<int>(count), nullptr) != 0) return kMpsCallFailed;
    rows_ = MpsNameTable(count);
    rowTypes_.reserve(count);
    for (size_t k = 0; k < names.size(); k++) {
      if (isObjective(names[k].c_str())) continue;
      rows_.insert(names[k].c_str(), static_cast<int32_t>(rowTypes_.size()));
      rowTypes_.push_back(static_cast<RowType>(types[k]));
    }
    rhs_.assign(rowTypes_.size(), 0.0);
    return 0;
  }

  bool isObjective(const char *row) const { return haveObjective_ && objName_ == row; }

  static bool isMarker(const Fields &f) { return strcmp(f[1], "'MARKER'") == 0; }

  int countColumns() {
    std::string previous;
    bool any = false;
    int64_t count = 0;
    int rc = forEachDataLine(kColumns, [&](const char *line, const Fields &f, const SectionCopy &) {
      if (!fieldsFit(kColumns, f)) {
        logPrintf(ctx_, "ERROR: invalid number of columns in MPS file: %s", line);
        return kMpsRefused;
      }
      if (isMarker(f)) return 0;
      if (!any || previous != f[0]) {
        previous = f[0];
        any = true;
        count++;
      }
      for (int k = 1; k < f.count; k += 2) (isObjective(f[k]) ? numObjTerms_ : numConTerms_)++;
      return 0;
    });
    if (rc != 0) return rc;
    if (count > INT32_MAX || numObjTerms_ > INT32_MAX) {
      logPrintf(ctx_, "ERROR: MPS file %s has too many columns.\n", filename_);
      return kMpsRefused;
    }
    numCols_ = static_cast<int32_t>(count);
    if (OB_add_vars(ctx_, numCols_, nullptr) != 0) return kMpsCallFailed;
    return 0;
  }

  int readRhs() {
    return forEachDataLine(kRhs, [&](const char *line, const Fields &f, const SectionCopy &) {
      if (!fieldsFit(kRhs, f)) {
        logPrintf(ctx_, "ERROR: Incorrect RHS in MPS file: %s\n", line);
        return kMpsRefused;
      }
      for (int k = 1; k < f.count; k += 2) {
        const double value = strtod(f[k + 1], nullptr);
        if (isObjective(f[k])) {
          OB_add_obj_constant(ctx_, -value);
        } else {
          const int32_t i = rows_.find(f[k]);
          if (i >= 0) rhs_[i] = value;
        }
      }
      return 0;
    });
  }

  void setConstraintBounds() {
    for (size_t k = 0; k < rowTypes_.size(); k++) {
      const int i = static_cast<int>(k);
      switch (rowTypes_[k]) {
        case kRowE: OB_set_con_eqbnd(ctx_, i, rhs_[k]); break;
        case kRowL: OB_set_con_upbnd(ctx_, i, rhs_[k]); break;
        case kRowG: OB_set_con_lobnd(ctx_, i, rhs_[k]); break;
        case kRowN:
          OB_set_con_lobnd(ctx_, i, -DBL_MAX);
          OB_set_con_upbnd(ctx_, i, DBL_MAX);
          break;
      }
    }
  }

  int readColumns() {
    std::vector<int> conRows, conCols, objCols;
    std::vector<double> conCoefs, objCoefs;
    conRows.reserve(numConTerms_);
    conCols.reserve(numConTerms_);
    conCoefs.reserve(numConTerms_);
    objCols.reserve(numObjTerms_);
    objCoefs.reserve(numObjTerms_);
    cols_ = MpsNameTable(numCols_);
    std::string previous;
    bool integer = false;
    int32_t j = -1;
    int rc = forEachDataLine(kColumns, [&](const char *line, const Fields &f, const SectionCopy &) {
      if (!fieldsFit(kColumns, f)) {
        logPrintf(ctx_, "ERROR: Uncorrect column in MPS file:\n %s\n.", line);
        return kMpsRefused;
      }
      if (isMarker(f)) {
        if (strcmp(f[2], "'INTORG'") == 0) integer = true;
        if (strcmp(f[2], "'INTEND'") == 0) integer = false;
        return 0;
      }
      if (j < 0 || previous != f[0]) {
        previous = f[0];
        j++;
        cols_.insert(f[0], j);
        if (integer) {
          OB_set_var_type(ctx_, j, 1);
          OB_set_var_lobnd(ctx_, j, 0.0);
        }
      }
      for (int k = 1; k < f.count; k += 2) {
        const double value = strtod(f[k + 1], nullptr);
        if (isObjective(f[k])) {
          objCols.push_back(j);
          objCoefs.push_back(value);
        } else {
          conRows.push_back(rows_.find(f[k]));
          conCols.push_back(j);
          conCoefs.push_back(value);
        }
      }
      return 0;
    });
    if (rc != 0) return rc;
    if (!conRows.empty() &&
        OB_add_con_linear_struct(ctx_, static_cast<int64_t>(conRows.size()), conRows.data(),
                                 conCols.data(), conCoefs.data()) != 0)
      return kMpsCallFailed;
    if (!objCols.empty() &&
        OB_add_obj_linear_struct(ctx_, static_cast<int>(objCols.size()), objCols.data(),
                                 objCoefs.data()) != 0)
      return kMpsCallFailed;
    return 0;
  }

  void setNames() {
    cols_.forEach(
        [&](const std::string &name, int32_t j) { OB_set_var_name(ctx_, j, name.c_str()); });
    rows_.forEach(
        [&](const std::string &name, int32_t i) { OB_set_con_name(ctx_, i, name.c_str()); });
  }

  int refuseBound(const char *type) {
    logPrintf(ctx_, "ERROR: parsing MPS file: %s is not a valid identifier for bounds", type);
    return kMpsRefused;
  }

  int readBounds() {
    if (numCols_ > 0) {
      const std::vector<double> zeros(numCols_, 0.0);
      OB_set_var_lobnds_all(ctx_, zeros.data());
    }
    return forEachDataLine(kBounds, [&](const char *, const Fields &f, const SectionCopy &) {
      const char *type = f[0];
      const int32_t j = fieldsFit(kBounds, f) ? cols_.find(f[2]) : -1;
      if (j < 0) return refuseBound(type);
      const bool hasValue = f.count == 4;
      const double v = hasValue ? strtod(f[3], nullptr) : 0.0;
      auto is = [&](const char *code) { return strncmp(type, code, 2) == 0; };
      if (is("MI")) {
        OB_set_var_lobnd(ctx_, j, -DBL_MAX);
        OB_set_var_upbnd(ctx_, j, 0.0);
      } else if (is("PL")) {
        OB_set_var_upbnd(ctx_, j, DBL_MAX);
      } else if (is("FR")) {
        OB_set_var_lobnd(ctx_, j, -DBL_MAX);
        OB_set_var_upbnd(ctx_, j, DBL_MAX);
      } else if (is("BV")) {
        OB_set_var_type(ctx_, j, 1);
        OB_set_var_lobnd(ctx_, j, 0.0);
        OB_set_var_upbnd(ctx_, j, 1.0);
      } else if (!hasValue) {
        return refuseBound(type);  // the remaining types need a value
      } else if (is("UP")) {
        OB_set_var_upbnd(ctx_, j, v);
      } else if (is("LO")) {
        OB_set_var_lobnd(ctx_, j, v);
      } else if (is("FX")) {
        OB_set_var_fxbnd(ctx_, j, v);
      } else if (is("LI")) {
        OB_set_var_type(ctx_, j, 1);
        OB_set_var_lobnd(ctx_, j, v);
        OB_set_var_upbnd(ctx_, j, DBL_MAX);
      } else if (is("UI")) {
        OB_set_var_type(ctx_, j, 1);
        OB_set_var_upbnd(ctx_, j, v);
      } else {
        return refuseBound(type);
      }
      return 0;
    });
  }

  void applyRange(int32_t i, double R) {
    const double r = rhs_[i];
    switch (rowTypes_[i]) {
      case kRowE:
        if (R > 0)
          OB_set_con_upbnd(ctx_, i, r + R);
        else
          OB_set_con_lobnd(ctx_, i, r + R);
        break;
      case kRowL: OB_set_con_lobnd(ctx_, i, r - fabs(R)); break;
      case kRowG: OB_set_con_upbnd(ctx_, i, r + fabs(R)); break;
      case kRowN: break;
    }
  }

  int readRanges() {
    return forEachDataLine(kRanges, [&](const char *line, const Fields &f, const SectionCopy &) {
      const int32_t first = fieldsFit(kRanges, f) ? rows_.find(f[1]) : -1;
      if (first < 0) {
        logPrintf(ctx_, "ERROR: Uncorrect RANGE in MPS file %s.\n", line);
        return kMpsRefused;
      }
      applyRange(first, strtod(f[2], nullptr));
      if (f.count == 5) {
        const int32_t second = rows_.find(f[3]);
        if (second >= 0) applyRange(second, strtod(f[4], nullptr));
      }
      return 0;
    });
  }

  // Reads one quadratic term line into the lists; unknown columns are refused, since a negative
  // second index would make the term a linear one.
  int readQuadraticTerm(const char *line, const Fields &f, std::vector<int> *vars1,
                        std::vector<int> *vars2, int32_t *first, int32_t *second, double *value) {
    if (!fieldsFit(kQuadObj, f)) {
      logPrintf(ctx_, "ERROR: Incorrect quadratic term in MPS file: %s\n", line);
      return kMpsRefused;
    }
    *first = cols_.find(f[0]);
    *second = cols_.find(f[1]);
    if (*first < 0 || *second < 0) {
      logPrintf(ctx_, "ERROR: Unknown column %s in quadratic terms of MPS file %s.\n",
                *first < 0 ? f[0] : f[1], filename_);
      return kMpsRefused;
    }
    vars1->push_back(*first);
    vars2->push_back(*second);
    *value = strtod(f[2], nullptr);
    return 0;
  }

  int readQuadObj() {
    std::vector<int> vars1, vars2;
    std::vector<double> coefs;
    int rc = forEachDataLine(kQuadObj, [&](const char *line, const Fields &f,
                                           const SectionCopy &copy) {
      int32_t i, j;
      double value;
      const int r = readQuadraticTerm(line, f, &vars1, &vars2, &i, &j, &value);
      if (r != 0) return r;
      // One triangle of Q in (1/2) x'Qx; a full matrix lists each off-diagonal pair twice.
      coefs.push_back(i == j || copy.fullMatrix ? 0.5 * value : value);
      return 0;
    });
    if (rc != 0) return rc;
    if (!coefs.empty() && OB_add_obj_quadratic_struct(ctx_, static_cast<int64_t>(coefs.size()),
                                                      vars1.data(), vars2.data(),
                                                      coefs.data()) != 0)
      return kMpsCallFailed;
    return 0;
  }

  int readQcMatrix() {
    if (qcMatrixPos_ < 0) return kMpsRead;
    if (!in_.seek(qcMatrixPos_)) return kMpsRefused;
    bool failed = false;
    bool haveHeader = in_.next();
    while (haveHeader) {
      const char *line = in_.line();
      Fields header;
      splitFields(line, &header);
      if (kindOf(line) != LineKind::Header || strcmp(header[0], "QCMATRIX") != 0) break;
      const int32_t row = header.count >= 2 ? rows_.find(header[1]) : -1;
      std::vector<int> vars1, vars2;
      std::vector<double> coefs;
      haveHeader = false;
      bool ended = false;
      while (in_.next()) {
        line = in_.line();
        const LineKind kind = kindOf(line);
        if (kind == LineKind::Empty || kind == LineKind::Comment) continue;
        if (kind != LineKind::Data) {
          haveHeader = ended = true;
          break;
        }
        Fields f;
        readFields(kQcMatrix, line, &f);
        int32_t i, j;
        double value;
        const int rc = readQuadraticTerm(line, f, &vars1, &vars2, &i, &j, &value);
        if (rc != 0) return rc;
        coefs.push_back(value);
      }
      if (!ended && ferror(file_)) return refuseFile(ctx_, filename_);
      if (!ended) failed = true;  // the file ends inside the section
      if (OB_add_con_quadratic_struct_one(ctx_, static_cast<int64_t>(coefs.size()), row,
                                          vars1.data(), vars2.data(), coefs.data()) != 0)
        failed = true;
    }
    return failed ? kMpsCallFailed : kMpsRead;
  }

  OBX_context *ctx_;
  const char *filename_;
  FILE *file_;
  LineReader in_;
  // Where each copy of a section starts; a repeated section is read copy by copy.
  struct SectionCopy {
    long pos;
    bool fullMatrix;  // QMATRIX (both triangles) rather than QUADOBJ
  };
  std::vector<SectionCopy> copies_[kNumSections];
  long objsensePos_ = -1;  // the last OBJSENSE header
  long qcMatrixPos_ = -1;  // the first QCMATRIX header
  bool fixedColumns_ = false;
  std::string objName_;
  bool haveObjective_ = false;
  MpsNameTable rows_{0};
  MpsNameTable cols_{0};
  std::vector<RowType> rowTypes_;
  std::vector<double> rhs_;
  int32_t numCols_ = 0;
  int64_t numObjTerms_ = 0;
  int64_t numConTerms_ = 0;
};

}  // namespace

extern "C" int OB_load_mps_file(OB_context *ctx, const char *filename) {
  if (checkContextPointer(ctx, 0, "OB_load_mps_file")) return OBX_RC_BAD_CONTEXT;
  // Rows and columns are numbered from 0, so the model must be empty, not only unsolved.
  if (ctx->n > 0 || ctx->m > 0 || ctx->app_n > 0 || ctx->app_m > 0 || ctx->app_r > 0) {
    logPrintf(ctx, "ERROR: Problem oc should be empty");
    return kMpsNotEmpty;
  }
  const char *name = filename ? filename : "";
  // A directory, pipe or device is refused before it is opened: opening a pipe may wait for a
  // writer, and its sections cannot be read again from their positions.
  struct stat info;
  if (filename && stat(filename, &info) == 0 && !S_ISREG(info.st_mode))
    return MpsReader::refuseFile(ctx, name);
  FileCloser closer{filename ? fopen(filename, "rb") : nullptr};
  if (closer.file == nullptr || fstat(fileno(closer.file), &info) != 0 || !S_ISREG(info.st_mode))
    return MpsReader::refuseFile(ctx, name);
  try {
    MpsReader reader(ctx, name, closer.file);
    return reader.read();
  } catch (const std::bad_alloc &) {
    logPrintf(ctx, "ERROR: Not enough memory to read MPS file %s.\n", name);
    return kMpsRefused;
  }
}
