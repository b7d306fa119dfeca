// Loaded into the program as a GTK module by a test: appends every rectangle that the web view
// paints to the file named by RW_PAINT_PROBE, one "x y width height" line each.
#include <gtk/gtk.h>
#include <stdio.h>
#include <string.h>

static FILE* record;

static gboolean on_draw(GtkWidget* widget, cairo_t* cr, gpointer data) {
  (void)widget, (void)data;
  cairo_rectangle_list_t* rectangles = cairo_copy_clip_rectangle_list(cr);
  if (rectangles->status == CAIRO_STATUS_SUCCESS) {
    for (int i = 0; i < rectangles->num_rectangles; i++) {
      const cairo_rectangle_t* r = &rectangles->rectangles[i];
      fprintf(record, "%.0f %.0f %.0f %.0f\n", r->x, r->y, r->width, r->height);
    }
    fflush(record);
  }
  cairo_rectangle_list_destroy(rectangles);
  return FALSE;
}

// GTK emits "draw" only to widgets with a handler of their own: connect one to each web view.
static gboolean on_realize(GSignalInvocationHint* hint, guint count, const GValue* values,
                           gpointer data) {
  (void)hint, (void)count, (void)data;
  GObject* widget = g_value_get_object(&values[0]);
  if (strcmp(G_OBJECT_TYPE_NAME(widget), "WebKitWebView") == 0) {
    g_signal_connect(widget, "draw", G_CALLBACK(on_draw), NULL);
  }
  return TRUE;
}

G_MODULE_EXPORT void gtk_module_init(gint* argc, gchar*** argv) {
  (void)argc, (void)argv;
  const char* path = g_getenv("RW_PAINT_PROBE");
  if (path == NULL || (record = fopen(path, "a")) == NULL) return;
  g_type_class_unref(g_type_class_ref(GTK_TYPE_WIDGET));
  g_signal_add_emission_hook(g_signal_lookup("realize", GTK_TYPE_WIDGET), 0, on_realize, NULL,
                             NULL);
}
