// The interior-point and active-set debug tables: titles, headers, iteration-0 lines and the
// iteration lines formatted from the row records.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "core/debug_files.h"
#include "core/memory.h"
#include "support/context_fixture.h"

namespace {

// The search resumes one character after each hit, so overlapping matches count: "aa" occurs twice
// in "aaa".
size_t count(const std::string &text, const std::string &what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) n++;
  return n;
}

// Describes one interior-point iteration through ctx and row, with values chosen so that most
// columns can be told apart. Tests change a few fields, call iterate() and read back the files.
class DebugTablesTest : public ContextTest {
 protected:
  void SetUp() override {
    ContextTest::SetUp();
    setOwnedString(ctx, &ctx->outdir, (dir.path() + "/").c_str());
    ctx->debug = 1;
    ctx->outlev = 1;
    // Algorithm 2 keeps the direct-solver log out of the way.
    ctx->algorithmUsed = 2;
    // One barrier variable with one slack row: x = (x0, s0), lambda = (z0).
    ctx->barNumVars = 1;
    ctx->barNumSlacks = ctx->barNumTerms = 1;
    ctx->barNumRows = ctx->lambdaLength = 1;
    // Two entries, the variable followed by its slack; x, normalStep and zu have this length.
    ctx->barLength = 2;
    // The PrimFeas column of the iteration lines is taken from the context, not from the row, and
    // shows this 1.00e-04.
    ctx->absFeasError = 1e-4;
    ctx->numIters = 12;
    // 13 is not a multiple of 20, so the iteration lines appear without a repeated header even at
    // a higher output level.
    ctx->numMinorIters = 13;

    row.stepResult = 1;
    row.stepKind = 1;
    row.objective = 1.5;
    row.dualFeasError = 2e-2;
    row.complementarity = 3e-3;
    // The row points into the fixture's vectors and does not own them. Changing an element, such
    // as x[0], is seen by the next print, but resizing a vector could leave the pointer dangling.
    row.x = x.data();
    row.lambda = lambda.data();
    row.cgIters = 7;
    row.mu = 0.1;
    row.theta = 2.0;
    row.delta = 10.0;
    row.stepNorm = 0.25;
    // A pointer with its length. The tables print the 2-norm: (3, 4) gives 5.00e+00 under ||v||,
    // and zu = (0, 2) gives 2.00e+00 under ||Zu||.
    row.normalStep = {normal.data(), 2};
    row.zu = {zu.data(), 2};
    row.alphaS = 0.5;
    row.alphaLS = 1.0;
    row.backtracks = 2;
    row.pertH = 1e-4;
    row.regAUG = 1e-8;
    row.barrierObjective = 7.0;
    row.barrierFeasError = 4.0;
    row.piObj = 1.0;
    row.piCon = 2.0;
    row.compPiCon = 9.0;
    row.nuLow = 3.0;
    row.actualRed = 0.1;
    row.actualCRed = 0.2;
    row.predRed = 0.3;
    row.predCRed = 0.4;
    // Shares the storage of the normal step but covers only its first entry, so ||vC|| is 3 while
    // ||v|| is 5. The inequality part is left empty and prints as 0.
    row.normalC = {normal.data(), 1};
    row.normalN = {zu.data(), 2};
    row.cred = 0.5;
    row.consNorm = 1e-2;
    row.linConsNorm = 2e-3;
    row.normalType = 4;
    row.tangentialType = 3;
  }
  std::string file(const char *name) { return readFile(dir.file(name)); }
  // Opens the files afresh and prints one iteration. As outappend is off, each call empties the
  // files first, so they hold only the latest output. They stay open afterwards, and the tests
  // rely on the text having been flushed. The assertion ends only this helper, not the test that
  // called it.
  void iterate() {
    ASSERT_EQ(openBarrierDebugFiles(ctx), 1);
    printBarrierDebugIter(ctx, ctx->barDebugFiles, &row);
  }

  TempDir dir;
  std::vector<double> x{0.0, 0.5}, lambda{4.0}, normal{3.0, 4.0}, zu{0.0, 2.0};
  BarrierDebugRow row{};
};

TEST_F(DebugTablesTest, BarrierHeadersAndIterationZero) {
  ASSERT_EQ(openBarrierDebugFiles(ctx), 1);
  // With this goal the objective 2.5 is shown as -2.50000e+00, while the barrier objective 7.0
  // keeps its sign.
  ctx->app_objGoal = 1;  // objectives are shown in user terms
  // The barrier PrimFeas column shows 4.00e+00, the largest absolute value here; the 2-norm would
  // be about 4.58.
  const double cons[3] = {1.0, -4.0, 2.0};
  // After the constraint values come the objective, its feasibility error, mu, delta, nu and the
  // barrier objective. In the expected text they appear as 2.5 negated, 1.00e-03, 1.00e-01,
  // 1.00e+01, 5.00e+00 and 7.00000e+00.
  printBarrierDebugHeaders(ctx, ctx->barDebugFiles, 3, 0, cons, 2.5, 1e-3, 0.1, 10.0, 5.0, 7.0);
  EXPECT_EQ(file("odbg_stepIP.log"),
            "Ombrix 13.1.0 (Barrier Algorithm)\nStep information\n\n"
            "  Iter    Res    Objective   PrimFeas  DualFeas    Comp  "
            "    Delta   ||step||    ||v||    ||Zu||    ||SOC||   alphaS    alphaLS #bk #cr   "
            "pertH   regKKT  regAUG\n"
            "--------  --- ------------- --------- --------- ---------"
            " --------- --------- --------- --------- --------- --------- --------- --- ---  "
            "------- ------- -------\n"
            "       0  ---  -2.50000e+00  1.00e-03                      1.00e+01\n");
  // The tabs in the iteration-0 line skip the columns that have no value before the first step, so
  // the expected text depends on their exact number.
  EXPECT_EQ(file("odbg_barrierIP.log"),
            "Ombrix 13.1.0 (Barrier Algorithm)\nBarrier subproblem information\n\n"
            "                 Barrier      Barrier   Barrier   Barrier\n"
            "  Iter    Res   Objective    PrimFeas  DualFeas     Comp "
            "   pi_obj    pi_con    nu_low      nu       a_red     a_cred      p_red     p_cred"
            "       mu      penErr\n"
            "--------  --- ------------- --------- --------- ---------"
            " --------- --------- --------- --------- ---------- ---------- ---------- ----------"
            " --------- ---------\n"
            "       0  ---   7.00000e+00  4.00e+00  \t\t\t\t\t\t         5.00e+00 \t\t\t\t"
            "               1.00e-01  0.00e+00\n");
  EXPECT_EQ(file("odbg_normalIP.log"),
            "Ombrix 13.1.0 (Barrier Algorithm)\nNormal subproblem information\n\n"
            "  Iter    Res    ||v||    ||vC||    ||vI||    ||vN||     cred     ||c||  ||c+Av|| "
            "type\n"
            "--------  --- --------- --------- --------- --------- --------- -------- -------- "
            "----\n"
            "       0  ---\n");
  EXPECT_EQ(file("odbg_tangIP.log"),
            "Ombrix 13.1.0 (Barrier Algorithm)\nTangential subproblem information\n\n"
            "                 Barrier      Barrier\n"
            "  Iter    Res   Objective    PrimFeas    CGits type\n"
            "--------  --- ------------- --------- -------- ----\n"
            "       0  ---   7.00000e+00  4.00e+00\n");
  // The summary needs a pattern because its last column is the memory in use, which varies from
  // run to run. The pattern asks only for a number at least six characters wide.
  EXPECT_TRUE(std::regex_match(
      file("odbg_summIP.log"),
      std::regex("Ombrix 13\\.1\\.0 \\(Barrier Algorithm\\)\nSummary information\n\n"
                 "  Iter    Res    Objective   PrimFeas  DualFeas    Comp     minComp   maxComp"
                 "   aveComp  maxLmbda  minLmb_g  minSlack/ maxSlack   CGits      mu    Memory\n"
                 "-{8}  --- -{13} -{9} -{9} -{9} -{9} -{9} -{9} -{9} -{9} -{9}/-{9} -{8} -{9} "
                 "-{6}\n"
                 "       0  ---  -2\\.50000e\\+00  1\\.00e-03  \t{12} {10}1\\.00e-01 "
                 "[ 0-9]{5}[0-9]+\n")));
}

TEST_F(DebugTablesTest, LbfgsAddsTheThetaColumn) {
  // This Hessian option adds a theta column after the memory column, here 2.00e+00 from row.theta.
  ctx->hessoptUsed = 6;
  // This field and the next two produce the marks "*", "F" and "W" after theta, where an ordinary
  // line has blanks.
  row.stepComputations = 2;
  row.phaseCode = 3;
  row.correctorFlag = 1;
  iterate();
  const std::string summary = file("odbg_summIP.log");
  // Only the end of the line is matched; the single digit at the start of the pattern is the last
  // one of the memory figure.
  EXPECT_TRUE(std::regex_search(summary, std::regex("[0-9]  2\\.00e\\+00\\* F W\n$"))) << summary;
  // Opening again empties the files, so what follows checks the header text alone. No constraints
  // and a null array are acceptable input.
  ASSERT_EQ(openBarrierDebugFiles(ctx), 1);
  printBarrierDebugHeaders(ctx, ctx->barDebugFiles, 0, 0, nullptr, 0, 0, 0, 0, 0, 0);
  EXPECT_NE(file("odbg_summIP.log").find("    Memory    theta\n"), std::string::npos);
  EXPECT_NE(file("odbg_summIP.log").find(" ------  --------\n"), std::string::npos);
}

TEST_F(DebugTablesTest, BarrierIterationLines) {
  iterate();
  // ||v|| is sqrt(9 + 16) = 5. The ||SOC|| column holds dashes because socComputed is 0, and
  // regKKT shows 0 because the row leaves it unset.
  EXPECT_EQ(file("odbg_stepIP.log"),
            "      12  Acc   1.50000e+00  1.00e-04  2.00e-02  3.00e-03  1.00e+01  2.50e-01"
            "  5.00e+00  2.00e+00  --------  5.00e-01  1.00e+00   2   0"
            "  1.0e-04 0.0e+00 1.0e-08\n");
  EXPECT_EQ(file("odbg_barrierIP.log"),
            "      12  Acc   7.00000e+00  4.00e+00  2.00e-02  3.00e-03  1.00e+00  2.00e+00"
            "  3.00e+00  1.00e+01   1.00e-01   2.00e-01   3.00e-01   4.00e-01  1.00e-01  0.00e+00"
            "  \n");
  // The four norms are those of the full step (5), its first view (3), the empty inequality part
  // (0) and normalN (2). Normal type 4 prints as "Ccut".
  EXPECT_EQ(file("odbg_normalIP.log"),
            "      12  Acc  5.00e+00  3.00e+00  0.00e+00  2.00e+00  5.00e-01 1.00e-02 2.00e-03 "
            "Ccut\n");
  EXPECT_EQ(file("odbg_tangIP.log"), "      12  Acc   7.00000e+00  4.00e+00        7 NCRV\n");
  // Pair (0.5, 4) gives min(2, 0.5) = 0.5; multipliers and slacks are 4 and 0.5.
  EXPECT_TRUE(std::regex_match(
      file("odbg_summIP.log"),
      std::regex("      12  Acc   1\\.50000e\\+00  1\\.00e-04  2\\.00e-02  3\\.00e-03  5\\.00e-01"
                 "  5\\.00e-01  5\\.00e-01  4\\.00e\\+00  4\\.00e\\+00  5\\.00e-01/ 5\\.00e-01"
                 "        7  1\\.00e-01 [ 0-9]{5}[0-9]+      \n")));
}

TEST_F(DebugTablesTest, StepWithoutNormalStepAndWithCorrection) {
  // With step kind 2 the normal step is not used: the step table shows dashes for ||v|| and
  // ||Zu||, and the normal table shows zeros, although the vectors still hold (3, 4) and (0, 2).
  row.stepKind = 2;
  // The norm replaces the dashes once socComputed is set; the #cr column takes its 1 from
  // corrections.
  row.socComputed = 1;
  row.socNorm = 6.0;
  row.corrections = 1;
  iterate();
  EXPECT_EQ(file("odbg_stepIP.log"),
            "      12  Acc   1.50000e+00  1.00e-04  2.00e-02  3.00e-03  1.00e+01  2.50e-01"
            "  --------  --------  6.00e+00  5.00e-01  1.00e+00   2   1"
            "  1.0e-04 0.0e+00 1.0e-08\n");
  EXPECT_EQ(file("odbg_normalIP.log"),
            "      12  Acc  0.00e+00  0.00e+00  0.00e+00  0.00e+00  5.00e-01 1.00e-02 2.00e-03 "
            "Ccut\n");
}

// start holds the first 13 characters of a line: eight for the iteration number, two blanks and
// the three-letter result.
struct ResultCase {
  std::string name;
  int32_t stepResult;
  std::string start;
};

class ResultTest : public DebugTablesTest, public ::testing::WithParamInterface<ResultCase> {};

TEST_P(ResultTest, ResultColumnAndLinePrefix) {
  row.stepResult = GetParam().stepResult;
  iterate();
  EXPECT_EQ(file("odbg_tangIP.log").substr(0, 13), GetParam().start);
}

// Results 1 and 4 both count as accepted. Lines that were not accepted leave the iteration number
// blank, so only accepted steps carry one.
INSTANTIATE_TEST_SUITE_P(DebugTables, ResultTest,
                         ::testing::Values(ResultCase{"Accepted", 1, "      12  Acc"},
                                           ResultCase{"AcceptedOther", 4, "      12  Acc"},
                                           ResultCase{"Rejected", 2, "          Rej"},
                                           ResultCase{"Error", 0, "          Err"}),
                         [](const ::testing::TestParamInfo<ResultCase> &info) {
                           return info.param.name;
                         });

// One numeric code with its name in each of the two tables; the tables number their types
// separately, so the names mostly differ.
struct TypeCase {
  int32_t type;
  std::string normal;
  std::string tangential;
};

class TypeNameTest : public DebugTablesTest, public ::testing::WithParamInterface<TypeCase> {};

TEST_P(TypeNameTest, NormalAndTangentialTypes) {
  row.normalType = row.tangentialType = GetParam().type;
  iterate();
  const std::string normal = file("odbg_normalIP.log");
  const std::string tangential = file("odbg_tangIP.log");
  // Names are padded to four characters and end the line, so the last five characters are the name
  // and the newline. This is why short names in the list have trailing blanks.
  EXPECT_EQ(normal.substr(normal.size() - 5), GetParam().normal + "\n");
  EXPECT_EQ(tangential.substr(tangential.size() - 5), GetParam().tangential + "\n");
}

// Code 0 is unknown in both tables. The tangential table also has no name for 7, 9 and 10, which
// the normal table does know.
INSTANTIATE_TEST_SUITE_P(
    DebugTables, TypeNameTest,
    ::testing::Values(TypeCase{1, "ZERO", "ZERO"}, TypeCase{2, "Z-  ", "EXCT"},
                      TypeCase{3, "C   ", "NCRV"}, TypeCase{4, "Ccut", "TRGN"},
                      TypeCase{5, "C-  ", "MXIT"}, TypeCase{6, "I   ", "ILCD"},
                      TypeCase{7, "Icut", "UNKN"}, TypeCase{8, "N   ", "MXTM"},
                      TypeCase{9, "Ncut", "UNKN"}, TypeCase{10, "Ntr ", "UNKN"},
                      TypeCase{0, "UNKN", "UNKN"}),
    [](const ::testing::TestParamInfo<TypeCase> &info) {
      return "Type" + std::to_string(info.param.type);
    });

TEST_F(DebugTablesTest, PenaltyColumnAndComplementarityVariant) {
  // The elastic variables follow the first n entries of x, so n = 0 makes x[0] the elastic one.
  ctx->n = 0;
  ctx->numElasticVars = 1;  // the elastic variable is x[0]
  x[0] = 0.75;
  iterate();
  // The elastic value 0.75 appears under penErr, right after mu.
  EXPECT_NE(file("odbg_barrierIP.log").find("  1.00e-01  7.50e-01  \n"), std::string::npos);

  // Without elastic variables but with complementarity constraints, penErr comes from
  // compPenaltyError, and pi_con shows compPiCon, 9, instead of piCon, 2.
  ctx->numElasticVars = 0;
  ctx->hasCompCons = 1;
  ctx->compPenaltyError = 0.125;
  row.correctorFlag = 1;
  iterate();
  const std::string barrier = file("odbg_barrierIP.log");
  EXPECT_NE(barrier.find("  1.00e+00  9.00e+00  3.00e+00"), std::string::npos);  // pi_con
  EXPECT_NE(barrier.find("  1.00e-01  1.25e-01 W\n"), std::string::npos);
}

TEST_F(DebugTablesTest, HeadersRepeatEveryTwentyMinorIterationsAboveOutlevTwo) {
  const std::string header = "  Iter    Res   Objective    PrimFeas    CGits type\n";
  // A multiple of 20 alone is not enough: at output level 1 no header is repeated. The later steps
  // show that level 3 brings it at 20 but not at 21. iterate() empties the file each time, so each
  // count covers one call.
  ctx->numMinorIters = 20;
  iterate();
  EXPECT_EQ(count(file("odbg_tangIP.log"), header), 0u);  // outlev 1
  ctx->outlev = 3;
  iterate();
  EXPECT_EQ(count(file("odbg_tangIP.log"), header), 1u);
  ctx->numMinorIters = 21;
  iterate();
  EXPECT_EQ(count(file("odbg_tangIP.log"), header), 0u);
}

TEST_F(DebugTablesTest, NothingWithoutOpenFiles) {
  // Null files stand for debugging switched off; the printers must return without writing to the
  // user's output. The active-set printer gets a null row as well, so it must check the files
  // before reading the row.
  printBarrierDebugIter(ctx, nullptr, &row);
  printBarrierDebugHeaders(ctx, nullptr, 0, 0, nullptr, 0, 0, 0, 0, 0, 0);
  printActiveSetDebugIter(ctx, nullptr, nullptr);
  printActiveSetDebugHeaders(ctx, nullptr, 0, 0, 0, 0);
  EXPECT_EQ(out.text, "");
}

// Active-set tables.
class ActiveSetTablesTest : public DebugTablesTest {
 protected:
  void SetUp() override {
    // The base supplies the context, the counters 12 and 13 and the output directory; only the
    // active-set row is added here.
    DebugTablesTest::SetUp();
    as.accepted = 1;
    as.objective = 1.5;
    as.primalFeasError = 1e-3;
    as.dualFeasError = 2e-3;
    as.complementarity = 3e-3;
    as.cgIters = 4;
    as.actualRed = 0.5;
    as.predRed = 0.25;
    as.stepNorm = 2.0;
    as.lambdaNorm = 3.0;
    as.stepFlag = 1;
    as.deltaLP = 1.0;
    as.alphaLP = 0.5;
    as.lpStepNorm = 0.75;
    as.normalStepNorm = 0.125;
    as.deltaEQP = 2.0;
    as.alphaEQP = 1.0;
    as.eqpStepNorm = 0.25;
    as.delta = 4.0;
    as.socNorm = 0.0625;
    as.tauPLP = 0.9;
    as.stepType = 1;
    as.lpObj = -1.0;
    as.lpInfeas = 5e-7;
    as.numLp = 1;
    as.numQp = 2;
    as.lpIters = 33;
    as.lpStatus = 0;
    as.eqpObj = -2.0;
    as.eqpTol = 1e-6;
    // With the CG iterations below it gives the relCG column: 7 / 2 = 3.50.
    as.eqpSolves = 2;
    as.eqpCgIters = 7;
    as.eqpStatus = 1;
    as.tauEQP = 0.95;
    as.eqpType = 2;
    as.newViol = 3;
    as.maxViol = 1e-2;
    as.distViol = 2e-2;
    // The working set is the sum of the next three counts: 2 equalities, 1 inequality and 2
    // bounds.
    as.numWorking = 5;
    as.numEqActive = 2;
    as.numIneqActive = 1;
    as.numBoundsActive = 2;
    as.boundsAtTr = 1;
  }
  void iterate() {
    // Takes the place of the base class's iterate(), so active-set tests write and read only the
    // "AS" files. It likewise starts with emptied files on each call.
    ASSERT_EQ(openActiveSetDebugFiles(ctx), 1);
    printActiveSetDebugIter(ctx, ctx->asDebugFiles, &as);
  }

  ActiveSetDebugRow as{};
};

TEST_F(ActiveSetTablesTest, HeadersAndIterationZero) {
  ASSERT_EQ(openActiveSetDebugFiles(ctx), 1);
  // The last three values are the objective, its feasibility error and nu; nu appears only in the
  // summary table.
  printActiveSetDebugHeaders(ctx, ctx->asDebugFiles, 0, 2.5, 1e-3, 10.0);
  EXPECT_EQ(file("odbg_summAS.log"),
            "Ombrix 13.1.0 (Active-Set Algorithm)\nSummary information\n\n"
            "  Iter    Res    Objective   PrimFeas  DualFeas    Comp     CGits "
            "     ared       pred     ||d||   ||lmbda||     nu\n"
            "--------  --- ------------- --------- --------- --------- --------"
            " ---------- ---------- --------- --------- ---------\n"
            "       0  ---   2.50000e+00  1.00e-03  \t\t\t\t\t\t\t\t\t      1.00e+01\n");
  EXPECT_EQ(file("odbg_stepAS.log"),
            "Ombrix 13.1.0 (Active-Set Algorithm)\nStep information\n\n"
            "  Iter    Res    Objective   PrimFeas"
            "   DeltaLP   alphaLP   ||dLP||   ||dN||   DeltaEQP  alphaEQP  ||dEQP||"
            "    Delta     ||d||   ||dSOC||   tauPLP\n"
            "--------  --- ------------- ---------"
            " --------- --------- --------- --------- --------- --------- ---------"
            " --------- --------- --------- ---------\n"
            "       0  ---   2.50000e+00  1.00e-03\n");
  // Only the summary and step tables get a line for iteration 0. The LP, EQP and active-set tables
  // stop after their headers, as no subproblem has been solved yet.
  EXPECT_EQ(file("odbg_lpAS.log"),
            "Ombrix 13.1.0 (Active-Set Algorithm)\nLP subproblem information\n\n"
            "  Iter    Res    LPobj    LPinfeas   DeltaLP  ||dLP||  #LP #QP LPits status\n"
            "--------  --- ---------- --------- --------- --------- --- --- ----- ------\n");
  EXPECT_EQ(file("odbg_eqpAS.log"),
            "Ombrix 13.1.0 (Active-Set Algorithm)\nEQP subproblem information\n\n"
            "  Iter    Res    EQPobj   DeltaEQP  ||dEQP||     tol  "
            " #EQP CGits relCG status   tauEQP  type newViol  maxViol   distViol  alphaEQP\n"
            "--------  --- ---------- --------- --------- ---------"
            " ---- ----- ----- ------ --------- ---- ------- --------- --------- ---------\n");
  EXPECT_EQ(file("odbg_actsetAS.log"),
            "Ombrix 13.1.0 (Active-Set Algorithm)\nActive Set information\n\n"
            "  Iter     #work    #eq    #ineq   #bnds    #TR "
            " #ch(wk) #ch(TR)    #deg   #degEq  #degIn  #degBd  bnd=TR\n"
            "--------  ------  ------  ------  ------  ------"
            " ------- ------- | ------  ------  ------  ------  ------\n");
}

TEST_F(ActiveSetTablesTest, IterationLines) {
  // The 1.00e+01 under nu is not among the values SetUp puts in the row, so a change of this
  // column does not point at the fixture's numbers.
  iterate();
  EXPECT_EQ(file("odbg_summAS.log"),
            "      12  Acc   1.50000e+00  1.00e-03  2.00e-03  3.00e-03        4   5.00e-01"
            "   2.50e-01  2.00e+00  3.00e+00  1.00e+01 1\n");
  EXPECT_EQ(file("odbg_stepAS.log"),
            "      12  Acc   1.50000e+00  1.00e-03  1.00e+00  5.00e-01  7.50e-01  1.25e-01"
            "  2.00e+00  1.00e+00  2.50e-01  4.00e+00  2.00e+00  6.25e-02  9.00e-01 DNWT \n");
  EXPECT_EQ(file("odbg_lpAS.log"),
            "      12  Acc  -1.00e+00  5.00e-07  1.00e+00  7.50e-01   1   2    33      0\n");
  // The type column uses the names of the tangential table, where code 2 is "EXCT".
  EXPECT_EQ(file("odbg_eqpAS.log"),
            "      12  Acc  -2.00e+00  2.00e+00  2.50e-01  1.00e-06    2     7  3.50      1"
            "  9.50e-01 EXCT       3  1.00e-02  2.00e-02  1.00e+00\n");
  // This table has no result column. The zeros are counts the row leaves unset; the final 1 is
  // boundsAtTr.
  EXPECT_EQ(file("odbg_actsetAS.log"),
            "      12       5       2       1       2       0       0       0 |      0       0"
            "       0       0       1\n");
}

TEST_F(ActiveSetTablesTest, RejectedStepWithoutEqpSolves) {
  as.accepted = 0;
  // No solves but still 7 CG iterations: the relCG column must show 0.00 and not the result of a
  // division by zero.
  as.eqpSolves = 0;
  as.stepMark = 1;
  iterate();
  EXPECT_EQ(file("odbg_eqpAS.log").substr(0, 13), "          Rej");
  EXPECT_NE(file("odbg_eqpAS.log").find("    0     7  0.00 "), std::string::npos);
  // A rejected step leaves the eight-character iteration field blank here as well, followed by the
  // working-set size in a field of eight.
  EXPECT_EQ(file("odbg_actsetAS.log").substr(0, 16), "               5");
  // stepMark adds the "F" after the step type; without it the line ends directly after the type.
  EXPECT_NE(file("odbg_stepAS.log").find(" DNWT  F\n"), std::string::npos);
}

// cgStep chooses between two sets of names for the same type code: type 1 is "DNWT" with 0 and
// "CGNWT" with 1.
struct StepTypeCase {
  std::string name;
  int32_t cgStep;
  int32_t type;
  std::string text;
};

class StepTypeTest : public ActiveSetTablesTest,
                     public ::testing::WithParamInterface<StepTypeCase> {};

TEST_P(StepTypeTest, StepTypeColumn) {
  as.cgStep = GetParam().cgStep;
  as.stepType = GetParam().type;
  iterate();
  const std::string step = file("odbg_stepAS.log");
  // The type is padded to five characters, so with the newline it fills the last six.
  EXPECT_EQ(step.substr(step.size() - 6), GetParam().text + "\n");
}

// Direct steps give types 4 and 6 the same name. Type 5 has a name only for direct steps; with
// cgStep set it is unknown.
INSTANTIATE_TEST_SUITE_P(
    DebugTables, StepTypeTest,
    ::testing::Values(StepTypeCase{"DirectNewton", 0, 1, "DNWT "},
                      StepTypeCase{"DirectCauchy", 0, 2, "DCHY "},
                      StepTypeCase{"DirectSoc", 0, 3, "DSOC "},
                      StepTypeCase{"DirectLineSearch4", 0, 4, "DLS  "},
                      StepTypeCase{"DirectIqp", 0, 5, "DIQP "},
                      StepTypeCase{"DirectLineSearch6", 0, 6, "DLS  "},
                      StepTypeCase{"DirectUnknown", 0, 7, "UNK  "},
                      StepTypeCase{"CgNewton", 1, 1, "CGNWT"},
                      StepTypeCase{"CgCauchy", 1, 2, "CGCHY"},
                      StepTypeCase{"CgSoc", 1, 3, "CGSOC"},
                      StepTypeCase{"CgLineSearch", 1, 4, "CGLS "},
                      StepTypeCase{"CgUnknown", 1, 5, "UNK  "}),
    [](const ::testing::TestParamInfo<StepTypeCase> &info) { return info.param.name; });

TEST_F(ActiveSetTablesTest, RepeatedStepHeaderHasTheTypeColumn) {
  ctx->outlev = 3;
  // 40 is a multiple of 20 and the level is above 2, so the header is repeated.
  ctx->numMinorIters = 40;
  iterate();
  const std::string step = file("odbg_stepAS.log");
  // Position 0 means that the repeated header comes before the iteration line and without the
  // title. It also has a type column, which the header printed at the start lacks.
  EXPECT_EQ(step.find("  Iter    Res    Objective   PrimFeas"), 0u);
  EXPECT_NE(step.find("   tauPLP  type\n"), std::string::npos);
  EXPECT_NE(step.find(" --------- -----\n"), std::string::npos);
}

TEST_F(ActiveSetTablesTest, MisqpMode) {
  // In this mode the step table has other columns: DeltaC, DeltaI, ||d||, ||dI|| and ||dSOC||,
  // here 1, 2, 2, 0.5 and 0.0625. The LP and EQP columns are gone.
  ctx->asMisqp = 1;
  as.deltaC = 1.0;
  as.deltaI = 2.0;
  as.intStepNorm = 0.5;
  // Both notes are requested, but the expected text has only the restart one, so restart takes
  // precedence over rescaling. The steps below clear the flags in turn to reach the other notes.
  as.restartBetterX = 1;
  as.rescaleHessian = 1;
  iterate();
  EXPECT_EQ(file("odbg_stepAS.log"),
            "      12  Acc   1.50000e+00  1.00e-03  1.00e+00  2.00e+00  2.00e+00  5.00e-01"
            "  6.25e-02\n*Restart from better X\n");
  as.restartBetterX = 0;
  iterate();
  EXPECT_NE(file("odbg_stepAS.log").find("\n*Rescale Hessian\n"), std::string::npos);
  as.rescaleHessian = 0;
  as.relaxMiqpRound = 1;
  iterate();
  EXPECT_NE(file("odbg_stepAS.log").find("\n*Relax MIQP and Round\n"), std::string::npos);

  // Reopening removes the iteration line, so the header found below comes from the header printer,
  // which has to follow the same mode.
  ASSERT_EQ(openActiveSetDebugFiles(ctx), 1);
  printActiveSetDebugHeaders(ctx, ctx->asDebugFiles, 0, 0.0, 0.0, 0.0);
  EXPECT_NE(file("odbg_stepAS.log")
                .find("  Iter    Res    Objective   PrimFeas"
                      "   DeltaC    DeltaI    ||d||     ||dI||   ||dSOC||\n"
                      "--------  --- ------------- ---------"
                      " --------- --------- --------- --------- ---------\n"),
            std::string::npos);
}

}  // namespace
