import { FontAwesomeIcon } from '@fortawesome/vue-fontawesome';
import { emit, listen } from './shell/event.js';

// Everything the page's components expect from the application: message tables,
// the bus operations and the icon component.
export function pagePlugin(i18n) {
  return {
    install(app) {
      app.use(i18n);
      app.config.globalProperties.$emiter = emit;
      app.config.globalProperties.$listen = listen;
      app.component('font-awesome-icon', FontAwesomeIcon);
    },
  };
}
