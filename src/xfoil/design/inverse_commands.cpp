/*
 * Drives the solver through an inverse-design session by typing commands and searching the replies
 * for known phrases. RunInverseOperatingPoint must come first, as it loads the section and
 * computes the flow; EnterInverseRoutine then leaves that menu and opens MDES or QDES, and the
 * page functions work inside the routine. No solver state is kept here: it lives in the process
 * behind CDesignLink, so each function relies on the prompt the previous one left. Start settings
 * are kept separately for each routine in the current settings store.
 */
#include "xfoil/design/inverse_commands.h"

#include "platform/text_format.h"
#include "shared/util/sorted_lists.h"
#include "xfoil/design/gdes_commands.h"
#include "xfoil/settings_store.h"
#include "xfoil/xfoil_settings.h"

#include <cstdlib>

namespace velmora {

namespace {

// These phrases must match the solver's output exactly, double blank included. The loops below
// test for them, so a changed letter would make an unfinished iteration pass for a finished one.
constexpr const char* kContinueIterating = "Type \"!\" to continue iterating";
constexpr const char* kNotQuiteConverged = "Not quite converged.  Can EXEC again if necessary.";
// Any of the solver's prompts ends its output with this.
constexpr const char* kAnyPrompt = ">  ";

// Fits lines that bring the solver straight back to its command prompt. A line that raises a
// question, such as CQ or EXEC, has to use Ask with that question's ending instead.
bool Command(CDesignLink& link, const std::string& line, std::string* reply)
{
    return link.Ask(line, kXFoilPrompt, true, reply);
}

// The line of the text on which `label` stands, empty when none; the last such line, as the
// solver's latest statement is the one that holds.
std::string LineWith(const std::string& text, const std::string& label)
{
    std::string found;
    for (const std::string& line : SplitLines(text))
        if (line.find(label) != std::string::npos)
            found = line;
    return found;
}

// Without the blanks and the solver's "***" marks around a statement.
std::string Trim(const std::string& s)
{
    // Blanks and asterisks are stripped at both ends and kept inside: "*** Not marked ***" gives
    // "Not marked". A text made only of them gives an empty string.
    const size_t a = s.find_first_not_of(" *");
    if (a == std::string::npos)
        return {};
    return s.substr(a, s.find_last_not_of(" *") - a + 1);
}

}  // namespace

void InverseStartSettings::Load(DesignRoutine r)
{
    const CSettingsStore* s = CurrentSettingsStore();
    // Without a store the fields keep their initial values, which are the same as the fallbacks
    // passed below. Change the two together.
    if (!s)
        return;
    const char* section = DesignSection(r);
    viscous = s->GetInt(section, "VISC", 0);
    reynolds = s->GetInt(section, "Re", 100000);
    mach = s->GetDouble(section, "Mach", 0);
    alpha = s->GetDouble(section, "Alfa", 0);
    pane = s->GetInt(section, "PANE", 1);
    ppar = s->GetInt(section, "PPARN", 1);
    n = s->GetInt(section, "PPARN_Value", 80);
}

bool InverseStartSettings::Save(DesignRoutine r) const
{
    CSettingsStore* s = CurrentSettingsStore();
    if (!s)
        return false;
    const char* section = DesignSection(r);
    // The batch has to exist before the first write; its Commit then gives one result for all
    // seven values.
    CSettingsBatch batch(*s);
    s->WriteInt(section, "VISC", viscous);
    s->WriteInt(section, "Re", reynolds);
    s->WriteDouble(section, "Mach", mach);
    s->WriteDouble(section, "Alfa", alpha);
    s->WriteInt(section, "PANE", pane);
    s->WriteInt(section, "PPARN", ppar);
    s->WriteInt(section, "PPARN_Value", n);
    return batch.Commit();
}

double ClampInverseMach(double mach)
{
    if (mach >= 2)
        return 2.0;
    if (mach <= 0)
        return 0.0;
    return mach;
}

// Takes a long long so that a number too large for an int is compared before it is narrowed:
// 5000000000 becomes 32000000.
int ClampInverseReynolds(long long reynolds)
{
    if (reynolds >= 32000000)
        return 32000000;
    if (reynolds <= 0)
        return 0;
    return static_cast<int>(reynolds);
}

bool ReadReynoldsText(const std::string& text, long long* value)
{
    size_t i = text.find_first_not_of(" \t");
    if (i == std::string::npos)
        return false;
    bool negative = false;
    if (text[i] == '-' || text[i] == '+')
        negative = text[i++] == '-';
    long long v = 0;
    bool digits = false;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        digits = true;
        // Once v reaches 1000000000000 further digits are skipped, so a long entry cannot
        // overflow. The value is then still far above 32000000, and ClampInverseReynolds gives the
        // same result. A text such as "200000.5" stops at the point and gives 200000.
        if (v < 1000000000000LL)
            v = v * 10 + (text[i] - '0');
    }
    // A lone sign or a text that begins with a letter has no digits and is refused.
    if (!digits)
        return false;
    *value = negative ? -v : v;
    return true;
}

bool RunInverseOperatingPoint(CDesignLink& link, const InverseStartSettings& s, const CDialImpostazioniXFoil& xs,
                              InverseStartReply* out, std::string* what)
{
    std::string reply;
    // Records which step got no answer and yields false, so that each failing step can return in
    // one statement.
    auto fail = [what](const char* line) {
        *what = line;
        return false;
    };
    if (!Command(link, "LOAD a.dat", &reply))
        return fail("LOAD");
    // PANE runs before PPAR, so when both are chosen the node count set by PPAR is the one that
    // holds.
    if (s.pane && !Command(link, "PANE", &reply))
        return fail("PANE");
    if (s.ppar) {
        // The first empty line is merely typed; the second goes through Command, which waits until
        // the solver is back at its command prompt. N is clamped again because the settings may
        // not have passed through the start dialog.
        if (!link.Type("PPAR") || !link.Type(StrFormat("N %li", static_cast<long>(ClampGdesPanelNodes(s.n)))) ||
            !link.Type("") || !Command(link, "", &reply))
            return fail("PPAR");
    }
    // The order follows the solver's menus: VPAR opens a submenu for N and VACC, the empty line
    // returns to OPER, and TYPE and ITER belong there. ITER comes last because it asks for the
    // iteration count, which the next Command supplies.
    const std::vector<std::string> settings = {"OPER", "VPAR", StrFormat("N %.2f", xs.NCrit),
                                               StrFormat("VACC %f", xs.VAcc), "", StrFormat("TYPE %i", xs.Type),
                                               "ITER"};
    if (!TypeLines(link, settings) || !Command(link, StrFormat("%i", xs.Iterazioni), &reply))
        return fail("OPER");
    // Reynolds and Mach numbers are sent for a viscous run only; an inviscid one ignores both
    // fields.
    if (s.viscous) {
        if (!link.Type(StrFormat("VISC %i", s.reynolds)) || !Command(link, "MACH " + FormatDesignValue(s.mach), &reply))
            return fail("VISC");
    }
    if (!Command(link, "ALFA " + FormatDesignValue(s.alpha), &reply))
        return fail("ALFA");
    out->continued = 0;
    // A viscous point may need several rounds. Three replies that ask to go on give continued = 3.
    // Reaching the limit ends the loop without counting as a failure.
    while (reply.find(kContinueIterating) != std::string::npos && out->continued < kMaxContinueIterating) {
        ++out->continued;
        if (!Command(link, "!", &reply))
            return fail("!");
    }
    return true;
}

bool ReadOperatingLiftCoefficient(const std::string& reply, double* cl)
{
    // The line is picked first because "CL =" can also stand in other output, such as the
    // iteration history.
    const std::string line = LineWith(reply, "Current Q operating condition");
    return !line.empty() && ValueAfterLabel(line, "CL =", cl);
}

bool EnterInverseRoutine(CDesignLink& link, DesignRoutine routine, bool viscous, InverseStartReply* out,
                         std::string* what, int* message)
{
    *message = 64860;
    std::string reply;
    if (routine == DesignRoutine::Mdes) {
        // The operating condition may be stated on entering the routine and again after CQ:
        // the latest statement is the one read.
        std::string all;
        // The empty line leaves OPER so that MDES is read at the top level. Once a step fails, ok
        // stops the later ones from being typed.
        bool ok = link.Type("") && Command(link, "MDES", &reply);
        all += reply;
        // CQ asks for the new values without a prompt of its own; an empty line keeps them.
        ok = ok && link.Ask("CQ", "New CLs or <return>:", false, &reply);
        all += reply;
        ok = ok && Command(link, "", &reply);
        all += reply;
        if (!ok) {
            *what = "MDES";
            return false;
        }
        if (!ReadOperatingLiftCoefficient(all, &out->liftCoefficient)) {
            *message = 64868;
            return false;
        }
    } else if (!link.Type("") || !Command(link, "QDES", &reply)) {
        *what = "QDES";
        return false;
    }
    // This VISC takes no Reynolds number: it is the routine's own command, not the one typed in
    // OPER.
    if (!Command(link, "RESE", &reply) || (viscous && !Command(link, "VISC", &reply))) {
        *what = "RESE";
        return false;
    }
    *message = 0;
    return true;
}

// ---- pages ------------------------------------------------------------------------------------

std::string MdesFiltLine(double value, double* used)
{
    *used = value < 0 ? 0.0 : value;
    // The value goes back through *used so that the page can show what was really typed: -0.5
    // gives "FILT 0.000000" and 0.
    return "FILT " + FormatDesignValue(*used);
}

std::string FormatListValue(double value, int decimals)
{
    // The inner call builds the format itself: "%%" leaves a percent sign, so 2 decimals give
    // "%.2f", which the outer call applies to the value.
    return StrFormat(StrFormat("%%.%if", decimals).c_str(), value);
}

std::vector<std::string> SortListValues(const std::vector<std::string>& items, int decimals)
{
    // Going through numbers makes the order numeric, where sorting the texts would put "10.00"
    // before "4.00".
    CSortedNumberList sorted;
    for (const std::string& item : items)
        sorted.Insert(ParseLeadingDouble(item));
    std::vector<std::string> out;
    for (int i = 0; i < sorted.GetSize(); ++i)
        out.push_back(FormatListValue(sorted.GetAt(i), decimals));
    return out;
}

std::string ListCommandLine(const std::string& word, const std::vector<std::string>& items)
{
    std::string line = word;
    for (const std::string& item : items)
        line += " " + item;
    return line;
}

bool AddListValue(std::vector<std::string>* items, double value, int decimals)
{
    // Duplicates are judged by the formatted text. With 2 decimals 1.001 becomes "1.00" and is
    // refused when "1.00" is listed.
    const std::string text = FormatListValue(value, decimals);
    for (const std::string& item : *items)
        if (item == text)
            return false;
    items->push_back(text);
    *items = SortListValues(*items, decimals);
    return true;
}

bool ParseTrailingEdgeGap(const std::string& reply, double* dx, double* dy)
{
    const std::string line = LineWith(reply, "Current TE gap");
    // A missing statement gives an empty line, which has no "=" either, so one test covers both
    // cases.
    const size_t eq = line.find('=');
    if (eq == std::string::npos)
        return false;
    // The two numbers after "=", however wide or signed the solver prints them.
    double v[2];
    int found = 0;
    std::string rest = line.substr(eq + 1);
    // Takes one blank-separated token per turn. For " 0.0000 0.0025" the first turn finds a = 1
    // and b = 7 and leaves " 0.0025"; the second finds no further blank and empties rest. The
    // outputs are written after both numbers are read, so a failure leaves them alone.
    while (found < 2) {
        const size_t a = rest.find_first_not_of(' ');
        if (a == std::string::npos)
            return false;
        const size_t b = rest.find(' ', a);
        const std::string token = rest.substr(a, b == std::string::npos ? std::string::npos : b - a);
        if (!ValueAfterLabel(" " + token, " ", &v[found]))
            return false;
        ++found;
        rest = b == std::string::npos ? std::string() : rest.substr(b);
    }
    *dx = v[0];
    *dy = v[1];
    return true;
}

bool ParseTrailingEdgeAngle(const std::string& reply, double* degrees)
{
    const std::string line = LineWith(reply, "Current TE angle");
    return !line.empty() && ValueAfterLabel(line, "=", degrees);
}

namespace {

// Asks `command` until the reply holds what `parse` reads, `attempts` times at most. Asked again
// only when the solver came back to its command prompt: a question it left open is never
// answered with anything but values read.
template <class Parse>
bool AskUntilRead(CDesignLink& link, const char* command, int attempts, Parse parse)
{
    std::string reply;
    for (int i = 0; i < attempts; ++i) {
        // The reply may end in the command's own question or in the command prompt. Waiting for
        // the ending they share catches both.
        if (!link.Ask(command, kAnyPrompt, true, &reply))
            return false;
        if (parse(reply))
            return true;
        // The 5 must equal the length of kXFoilPrompt, because the last five characters are
        // compared with the whole prompt. The size test comes first to keep the subtraction from
        // wrapping on a short reply.
        if (reply.size() < 5 || reply.compare(reply.size() - 5, 5, kXFoilPrompt) != 0)
            return false;
    }
    return false;
}

}  // namespace

bool ReadMdesTrailingEdgeGap(CDesignLink& link, double* dx, double* dy, int attempts)
{
    if (!AskUntilRead(link, "TGAP", attempts,
                      [&](const std::string& reply) { return ParseTrailingEdgeGap(reply, dx, dy); }))
        return false;
    return TypeLines(link, {FormatDesignValue(*dx), FormatDesignValue(*dy)});
}

bool ReadMdesTrailingEdgeAngle(CDesignLink& link, double* degrees, int attempts)
{
    if (!AskUntilRead(link, "TANG", attempts,
                      [&](const std::string& reply) { return ParseTrailingEdgeAngle(reply, degrees); }))
        return false;
    return link.Type(FormatDesignValue(*degrees));
}

int ReadSlopeState(CDesignLink& link, DesignRoutine routine)
{
    std::string reply;
    // SLOP flips the setting, so the second one restores it and its reply states the setting in
    // force. When the solver does not answer, QDES falls back to 0 and MDES to 1.
    const bool ok = link.Type("SLOP") && Command(link, "SLOP", &reply);
    if (routine == DesignRoutine::Qdes)
        return ok && reply.find("Modified Qspec piece will be made tangent at endpoints") != std::string::npos ? 1 : 0;
    return ok && reply.find("Modified Qspec piece will not be made tangent at endpoints") != std::string::npos ? 0 : 1;
}

ExecOutcome ExecUntilConverged(CDesignLink& link)
{
    ExecOutcome out;
    std::string reply;
    for (int attempt = 0; attempt < 12; ++attempt) {
        // The count doubles with each attempt, from 1 up to 2048 on the twelfth, 4095 iterations
        // in all. Easy cases stop early and hard ones get longer runs.
        const int count = 1 << attempt;
        out.attempts = attempt + 1;
        out.lastCount = count;
        if (!link.Ask("EXEC", kAnyPrompt, true, &reply)) {
            out.message = 64860;
            out.text = "EXEC";
            return out;
        }
        // Back at the command prompt at once: the solver refused (no target segment marked...).
        if (reply.size() >= 5 && reply.compare(reply.size() - 5, 5, kXFoilPrompt) == 0) {
            std::vector<std::string> lines = SplitLines(StripEchoAndPrompt(reply, "EXEC"));
            // The refusal is the last line that says something, so blank lines and lines of
            // asterisks are dropped first. In this case message stays 0 and the text alone
            // explains the result.
            while (!lines.empty() && Trim(lines.back()).empty())
                lines.pop_back();
            out.text = lines.empty() ? std::string("EXEC") : Trim(lines.back());
            return out;
        }
        if (!Command(link, StrFormat("%i", count), &reply)) {
            out.message = 64860;
            out.text = "EXEC";
            return out;
        }
        // Convergence is concluded from the absence of the warning, not from a statement of
        // success.
        if (reply.find(kNotQuiteConverged) == std::string::npos) {
            out.converged = 1;
            return out;
        }
    }
    out.message = 62711;
    return out;
}

}  // namespace velmora
