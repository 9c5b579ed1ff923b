// The toolkit's floor: what any GTK program of the calculator's size costs,
// an empty 416 x 499 window in C, shown and left running.
#include <gtk/gtk.h>

int main(int argc, char* argv[]) {
    gtk_init(&argc, &argv);
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(window), "bare GTK window");
    gtk_window_set_default_size(GTK_WINDOW(window), 416, 499);
    g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), NULL);
    gtk_widget_show(window);
    gtk_main();
    return 0;
}
