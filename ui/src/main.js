import { createApp } from 'vue';
import { library } from '@fortawesome/fontawesome-svg-core';
import { fas } from '@fortawesome/free-solid-svg-icons';
import { fab } from '@fortawesome/free-brands-svg-icons';
import App from './App.vue';
import { createMessages, followLocaleInDocument } from './i18n.js';
import { pagePlugin } from './page-plugin.js';
import './style.css';

const i18n = createMessages();
followLocaleInDocument(i18n);
library.add(fas, fab);
createApp(App).use(pagePlugin(i18n)).mount('#app');
