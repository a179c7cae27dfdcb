// Driving the DXF and raster settings dialogs in the window tests: a temporary program folder
// (its settings file is the real one the dialogs write), the global unit, and clicks as the user
// makes them; the modal runs and the photographs (beside the build) as the G-code dialogs' tests
// make them.
#pragma once

#include "../../cnc/gui/modal_driver.h"
#include "shared/settings/ini_file.h"
#include "shared/settings/unita_misura.h"
#include "support/recording_reporter.h"
#include "support/temp_dir.h"
#include "wx_test_app.h"

#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>

#include <filesystem>
#include <string>

namespace velmora::test {

class SettingsDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_units.SetCode(CDialUnitaMisura::kMillimetres);
        m_previous = g_pUnitaMisura;
        g_pUnitaMisura = &m_units;
    }
    void TearDown() override { g_pUnitaMisura = m_previous; }

    template <class T>
    static T* Control(wxWindow* d, int id)
    {
        wxWindow* w = d->FindWindow(id);
        EXPECT_NE(w, nullptr) << "no control " << id;
        return wxDynamicCast(w, T);
    }
    static wxString Text(wxWindow* d, int id) { return Control<wxTextCtrl>(d, id)->GetValue(); }
    static void Type(wxWindow* d, int id, const char* text) { Control<wxTextCtrl>(d, id)->ChangeValue(text); }
    static bool Enabled(wxWindow* d, int id) { return d->FindWindow(id)->IsEnabled(); }
    // The value changes, then the handlers run, as a click does.
    static void Click(wxWindow* d, int id)
    {
        if (auto* box = wxDynamicCast(d->FindWindow(id), wxCheckBox)) {
            box->SetValue(!box->GetValue());
            wxCommandEvent e(wxEVT_CHECKBOX, id);
            e.SetEventObject(box);
            e.SetInt(box->GetValue());
            box->GetEventHandler()->ProcessEvent(e);
        } else if (auto* radio = wxDynamicCast(d->FindWindow(id), wxRadioButton)) {
            radio->SetValue(true);
            wxCommandEvent e(wxEVT_RADIOBUTTON, id);
            e.SetEventObject(radio);
            e.SetInt(1);
            radio->GetEventHandler()->ProcessEvent(e);
        } else {
            ClickButton(d, id);
        }
    }
    static bool Checked(wxWindow* d, int id)
    {
        if (auto* radio = wxDynamicCast(d->FindWindow(id), wxRadioButton))
            return radio->GetValue();
        return Control<wxCheckBox>(d, id)->GetValue();
    }
    // The dialog shown without a modal loop, its values in the controls.
    template <class Dialog>
    static Dialog* Opened(Dialog* d)
    {
        d->Show();
        Flush();
        return d;
    }
    static void Close(wxWindow* d)
    {
        d->Destroy();
        Flush();
    }
    TempProgramFolder m_program;
    RecordingReporter m_reporter;
    CDialUnitaMisura m_units;
    CDialUnitaMisura* m_previous = nullptr;
};

}  // namespace velmora::test
