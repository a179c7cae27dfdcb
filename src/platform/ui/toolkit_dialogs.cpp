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
            g_object_ref(widget);
            out.push_back(GTK_DIALOG(widget));
        }
    }
    g_list_free(windows);
    return out;
}

}  // namespace

std::vector<std::string> ShownToolkitDialogs()
{
    std::vector<std::string> titles;
    for (GtkDialog* d : ShownDialogs()) {
        const char* title = gtk_window_get_title(GTK_WINDOW(d));
        titles.emplace_back(title ? title : "");
        g_object_unref(d);
    }
    return titles;
}

int CancelToolkitDialogs()
{
    std::vector<GtkDialog*> dialogs = ShownDialogs();
    for (GtkDialog* d : dialogs) {
        gtk_dialog_response(d, GTK_RESPONSE_CANCEL);
        g_object_unref(d);
    }
    return static_cast<int>(dialogs.size());
}

}  // namespace velmora
