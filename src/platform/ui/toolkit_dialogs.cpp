/*
 * Lists and cancels the GTK dialogs visible among the program's top-level windows. Both public
 * functions start from ShownDialogs, which hands out one reference per dialog, and release it once
 * they are done with that dialog.
 */
#include "platform/ui/toolkit_dialogs.h"

#include <gtk/gtk.h>

namespace velmora {

namespace {

// The shown dialogs, each with a reference the caller drops.
std::vector<GtkDialog*> ShownDialogs()
{
    std::vector<GtkDialog*> out;
    GList* windows = gtk_window_list_toplevels();
    for (GList* w = windows; w; w = w->next) {
        GtkWidget* widget = GTK_WIDGET(w->data);
        if (GTK_IS_DIALOG(widget) && gtk_widget_get_visible(widget)) {
            // The toplevel list holds no references of its own, so this one keeps the dialog's
            // memory valid after the list is freed.
            g_object_ref(widget);
            out.push_back(GTK_DIALOG(widget));
        }
    }
    g_list_free(windows);
    return out;
}

}  // namespace

std::vector<ToolkitDialog> ShownToolkitDialogs()
{
    std::vector<ToolkitDialog> out;
    for (GtkDialog* d : ShownDialogs()) {
        ToolkitDialog shown;
        const char* title = gtk_window_get_title(GTK_WINDOW(d));
        shown.title = title ? title : "";
        GtkWidget* cancel = gtk_dialog_get_widget_for_response(d, GTK_RESPONSE_CANCEL);
        // GTK marks the shortcut letter with an underscore: "_Cancel" is stored as "Cancel".
        if (cancel && GTK_IS_BUTTON(cancel))
            if (const char* label = gtk_button_get_label(GTK_BUTTON(cancel)))
                for (const char* c = label; *c; ++c)
                    if (*c != '_')
                        shown.cancelLabel += *c;
        out.push_back(std::move(shown));
        g_object_unref(d);
    }
    return out;
}

int CancelToolkitDialogs()
{
    std::vector<GtkDialog*> dialogs = ShownDialogs();
    for (GtkDialog* d : dialogs) {
        // A response handler may destroy this dialog or a later one in the list; the references
        // keep those pointers usable.
        gtk_dialog_response(d, GTK_RESPONSE_CANCEL);
        g_object_unref(d);
    }
    return static_cast<int>(dialogs.size());
}

}  // namespace velmora
