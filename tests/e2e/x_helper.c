/* Acts as the user where WebDriver cannot, on the display in $DISPLAY:
 *   x_helper close <window id>          asks the window manager to close the window
 *   x_helper drop <x> <y> <file>...     drags the files from a window of its own and drops them
 *                                       at the screen point (x, y)
 *   x_helper drag <x1> <y1> <x2> <y2>   presses the primary button at (x1, y1), moves to (x2, y2)
 *                                       and releases it there
 *   x_helper cursor <x> <y>             moves the pointer to (x, y) and prints the name of the
 *                                       pointer shape shown there ("" for an unnamed one)
 * The pointer is moved with XTest, so the drag goes through the real XDND protocol. */

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xfixes.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

static int close_window(Window window) {
  Display* display = XOpenDisplay(NULL);
  if (!display) return 2;
  XEvent event = {0};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display, "_NET_CLOSE_WINDOW", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = CurrentTime;
  event.xclient.data.l[1] = 2; /* from a pager, as a taskbar would */
  XSendEvent(display, DefaultRootWindow(display), False,
             SubstructureRedirectMask | SubstructureNotifyMask, &event);
  XSync(display, False);
  XCloseDisplay(display);
  return 0;
}

/* Pauses let the program and the window manager take each step before the next one. */
static int drag_pointer(int x1, int y1, int x2, int y2) {
  Display* display = XOpenDisplay(NULL);
  if (!display) return 2;
  const int steps = 20;
  XTestFakeMotionEvent(display, -1, x1, y1, CurrentTime);
  XSync(display, False);
  usleep(200 * 1000);
  XTestFakeButtonEvent(display, 1, True, CurrentTime);
  XSync(display, False);
  usleep(300 * 1000);
  for (int step = 1; step <= steps; ++step) {
    XTestFakeMotionEvent(display, -1, x1 + (x2 - x1) * step / steps, y1 + (y2 - y1) * step / steps,
                         CurrentTime);
    XSync(display, False);
    usleep(20 * 1000);
  }
  usleep(200 * 1000);
  XTestFakeButtonEvent(display, 1, False, CurrentTime);
  XSync(display, False);
  XCloseDisplay(display);
  return 0;
}

static int show_cursor(int x, int y) {
  Display* display = XOpenDisplay(NULL);
  if (!display) return 2;
  XTestFakeMotionEvent(display, -1, x, y, CurrentTime);
  XSync(display, False);
  usleep(200 * 1000);
  XFixesCursorImage* image = XFixesGetCursorImage(display);
  if (!image) return 1;
  printf("%s\n", image->name ? image->name : "");
  XFree(image);
  XCloseDisplay(display);
  return 0;
}

typedef struct {
  GtkWidget* source;
  gchar** uris;
  int target_x, target_y;
  int step;
  int result;
} Drag;

static Display* x_display(void) {
  return GDK_DISPLAY_XDISPLAY(gdk_display_get_default());
}

static void fake_motion(int x, int y) {
  XTestFakeMotionEvent(x_display(), -1, x, y, CurrentTime);
  XFlush(x_display());
}

static void on_drag_data_get(GtkWidget* widget, GdkDragContext* context, GtkSelectionData* data,
                             guint info, guint time, Drag* drag) {
  (void)widget, (void)context, (void)info, (void)time;
  gtk_selection_data_set_uris(data, drag->uris);
}

static void on_drag_end(GtkWidget* widget, GdkDragContext* context, Drag* drag) {
  (void)widget, (void)context;
  drag->result = 0;
  gtk_main_quit();
}

/* Press on the source, move over the target in steps, hover a little, release. */
static gboolean drive(gpointer data) {
  Drag* drag = data;
  const int steps = 20;
  if (drag->step == 0) {
    fake_motion(50, 50);
    XTestFakeButtonEvent(x_display(), 1, True, CurrentTime);
    XFlush(x_display());
  } else if (drag->step <= steps) {
    fake_motion(50 + (drag->target_x - 50) * drag->step / steps,
                50 + (drag->target_y - 50) * drag->step / steps);
  } else if (drag->step == steps + 10) {
    XTestFakeButtonEvent(x_display(), 1, False, CurrentTime);
    XFlush(x_display());
  } else if (drag->step > steps + 100) {
    gtk_main_quit();
    return G_SOURCE_REMOVE;
  }
  drag->step++;
  return G_SOURCE_CONTINUE;
}

static gboolean on_mapped(GtkWidget* widget, GdkEvent* event, Drag* drag) {
  (void)widget, (void)event;
  g_timeout_add(300, drive, drag);
  return FALSE;
}

static int drop_files(int argc, char** argv) {
  Drag drag = {0};
  drag.result = 1;
  drag.target_x = atoi(argv[2]);
  drag.target_y = atoi(argv[3]);
  drag.uris = g_new0(gchar*, argc - 3);
  for (int i = 4; i < argc; ++i) drag.uris[i - 4] = g_filename_to_uri(argv[i], NULL, NULL);

  GtkWidget* window = gtk_window_new(GTK_WINDOW_POPUP);
  gtk_window_move(GTK_WINDOW(window), 0, 0);
  gtk_window_set_default_size(GTK_WINDOW(window), 100, 100);
  GtkWidget* source = gtk_event_box_new();
  gtk_container_add(GTK_CONTAINER(window), source);
  GtkTargetEntry target = {"text/uri-list", 0, 0};
  gtk_drag_source_set(source, GDK_BUTTON1_MASK, &target, 1, GDK_ACTION_COPY);
  g_signal_connect(source, "drag-data-get", G_CALLBACK(on_drag_data_get), &drag);
  g_signal_connect(source, "drag-end", G_CALLBACK(on_drag_end), &drag);
  g_signal_connect(window, "map-event", G_CALLBACK(on_mapped), &drag);
  gtk_widget_show_all(window);
  gtk_main();
  g_strfreev(drag.uris);
  return drag.result;
}

int main(int argc, char** argv) {
  if (argc == 3 && g_strcmp0(argv[1], "close") == 0) {
    return close_window((Window)strtoul(argv[2], NULL, 0));
  }
  if (argc == 4 && g_strcmp0(argv[1], "cursor") == 0) {
    return show_cursor(atoi(argv[2]), atoi(argv[3]));
  }
  if (argc == 6 && g_strcmp0(argv[1], "drag") == 0) {
    return drag_pointer(atoi(argv[2]), atoi(argv[3]), atoi(argv[4]), atoi(argv[5]));
  }
  if (argc >= 5 && g_strcmp0(argv[1], "drop") == 0) {
    gtk_init(&argc, &argv);
    return drop_files(argc, argv);
  }
  fprintf(stderr,
          "usage: x_helper close <window id> | x_helper drop <x> <y> <file>... |"
          " x_helper drag <x1> <y1> <x2> <y2> | x_helper cursor <x> <y>\n");
  return 2;
}
